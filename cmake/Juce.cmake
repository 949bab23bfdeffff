# JUCE's modules compiled once into one static library. The Debian package
# ships module sources only; the codecs come from the system libraries.
# JUCE's own MP3 decoder stays off: it writes out of bounds on some damaged
# files. MP3 goes through libmpg123 instead (src/media/Mpg123AudioFormat).
find_package(JUCE CONFIG REQUIRED)

add_library(pictavo_juce STATIC)
target_link_libraries(pictavo_juce
  PRIVATE
    juce::juce_core
    juce::juce_events
    juce::juce_audio_basics
    juce::juce_audio_devices
    juce::juce_audio_formats
  PUBLIC
    PkgConfig::AUDIOLIBS
    ${CMAKE_DL_LIBS}
    Threads::Threads)
set(PICTAVO_JUCE_DEFINITIONS
  JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
  JUCE_STANDALONE_APPLICATION=1
  JUCE_USE_CURL=0
  JUCE_WEB_BROWSER=0
  JUCE_USE_MP3AUDIOFORMAT=0
  JUCE_USE_FLAC=1
  JUCE_USE_OGGVORBIS=1
  JUCE_ALSA=1
  JUCE_JACK=0
  JUCE_DISPLAY_SPLASH_SCREEN=0
  JUCE_MODAL_LOOPS_PERMITTED=1)
target_compile_definitions(pictavo_juce PUBLIC ${PICTAVO_JUCE_DEFINITIONS}
  $<$<CONFIG:Debug>:DEBUG=1 _DEBUG=1>
  $<$<NOT:$<CONFIG:Debug>>:NDEBUG=1>)
target_include_directories(pictavo_juce PUBLIC /usr/share/juce/modules)
target_compile_options(pictavo_juce PRIVATE -w)
