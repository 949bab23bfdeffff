#include "media/AudioFormats.h"

#include "media/Mpg123AudioFormat.h"

#include <juce_audio_formats/juce_audio_formats.h>

void RegisterPictavoAudioFormats(juce::AudioFormatManager& manager)
{
    manager.registerBasicFormats();
    // Last, so a stream of unknown type is offered to the stricter readers first.
    manager.registerFormat(new Mpg123AudioFormat, false);
}
