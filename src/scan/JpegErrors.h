#pragma once
// How the scan's libjpeg callers get faults back: libjpeg reports a fault through a
// callback that must not return, so the callback jumps back to the caller's setjmp with
// the decoder's text; warnings chosen by the caller jump back the same way.

#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE and size_t declared first

#include <jpeglib.h>

/// Which of libjpeg's warnings end the work like a fault.
enum class JpegWarningsThatJump {
    Any,             ///< every warning: only clean pictures pass
    DataEndingEarly, ///< only coded data that runs out before the picture is complete
};

/// The error manager of one libjpeg object: set with UseJumpingErrors, then setjmp(back)
/// before the first libjpeg call. After the jump, message holds libjpeg's text.
struct JpegJumpingErrors {
    jpeg_error_mgr pub;
    std::jmp_buf back;
    char message[JMSG_LENGTH_MAX];
    JpegWarningsThatJump jumpOn;
};

/// Makes cinfo report through errors: faults and the warnings jumpOn names jump back to
/// errors.back; other warnings and libjpeg's chatter are dropped without a word.
void UseJumpingErrors(jpeg_common_struct* cinfo, JpegJumpingErrors& errors, JpegWarningsThatJump jumpOn);
