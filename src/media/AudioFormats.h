#pragma once
// The one list of audio formats the program reads. Every format manager goes
// through it, so length reading and playback accept the same files.

namespace juce {
class AudioFormatManager;
}

/// Registers JUCE's basic formats (WAV as the default, AIFF, FLAC, Ogg Vorbis) and
/// MP3 through libmpg123. JUCE's own MP3 decoder is compiled out.
void RegisterPictavoAudioFormats(juce::AudioFormatManager& manager);
