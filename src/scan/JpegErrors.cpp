#include "scan/JpegErrors.h"

#include <jerror.h>

namespace {

void JumpBack(j_common_ptr cinfo)
{
    auto* errors = reinterpret_cast<JpegJumpingErrors*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, errors->message);
    std::longjmp(errors->back, 1);
}

void JumpBackOnWarning(j_common_ptr cinfo, int level)
{
    // -1 is a warning; higher levels are only chatter. A missing end marker alone (the data
    // all there) and stray bytes before a marker, which many cameras write, still give a
    // picture every viewer shows; coded data that runs out (which libjpeg would patch over
    // with grey) is a cut file.
    if (level >= 0) return;
    const auto* errors = reinterpret_cast<const JpegJumpingErrors*>(cinfo->err);
    if (errors->jumpOn == JpegWarningsThatJump::Any || cinfo->err->msg_code == JWRN_HIT_MARKER)
        JumpBack(cinfo);
}

void Silent(j_common_ptr) {}

} // namespace

void UseJumpingErrors(jpeg_common_struct* cinfo, JpegJumpingErrors& errors, JpegWarningsThatJump jumpOn)
{
    cinfo->err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = JumpBack;
    errors.pub.emit_message = JumpBackOnWarning;
    errors.pub.output_message = Silent;
    errors.message[0] = '\0';
    errors.jumpOn = jumpOn;
}
