/*
 * Checks the FCPXML timeline writer from its smallest pieces to a finished file. One fixed input
 * is written to disk and compared byte for byte with a document built by hand here, then parsed
 * and, where the DTD exists, validated with xmllint. The other tests feed the URL, attribute text,
 * timing and media listing functions directly with edge cases. The expected text and the input
 * describe the same project, so a change to one of them needs the matching change in the other.
 */
#include "export/FcpxmlWriter.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

using pictavo_test::ReadFile;
using pictavo_test::TempDir;
using pictavo_test::WriteFile;

namespace {

// Three stills of 150 frames overlap by 15, and two songs last 300 and 450 frames. The second
// song's name holds &, < and > so that XML escaping and URL escaping are both exercised.
FcpxmlTimelineInput WorkedExample(const std::string& folder)
{
    FcpxmlTimelineInput in;
    in.projectFolder = folder;
    in.projectName = "My Show";
    in.imageFolder = folder + "/image";
    in.audioFolder = folder + "/audio";
    in.imageNames = {"Slide-0001.jpg", "Slide-0002.jpg", "Slide-0003.jpg"};
    in.audioNames = {"0001_Intro.mp3", "0002_R&B <Mix>.wav"};
    in.audioFrames = {{"0001_Intro.mp3", 300}, {"0002_R&B <Mix>.wav", 450}};
    in.imageFrames = 150;
    in.transitionFrames = 15;
    in.transitionsOn = true;
    in.width = 1920;
    in.height = 1080;
    return in;
}

// Builds the expected document from literals instead of calling the writer's helpers, so an error
// in those cannot hide in both sides. urlFolder is pasted in unchanged, so the caller must pass it
// already percent-encoded.
std::string ExpectedWorkedExample(const std::string& urlFolder)
{
    const std::string img = "file://localhost" + urlFolder + "/image/";
    const std::string aud = "file://localhost" + urlFolder + "/audio/";
    std::string d;
    d += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE fcpxml>\n";
    d += "<fcpxml version=\"1.9\">\n";
    d += "  <resources>\n";
    d += "    <format id=\"r0\" frameDuration=\"1/30s\" width=\"1920\" height=\"1080\" "
         "name=\"FFVideoFormat\"/>\n";
    // Asset ids start at r2, since still i gets i + 1: the stills take r2 to r4 and the songs
    // carry on with r5 and r6. The format itself is r0.
    for (int i = 1; i <= 3; ++i) {
        const std::string n = "Slide-000" + std::to_string(i) + ".jpg";
        d += "    <asset id=\"r" + std::to_string(i + 1) + "\" name=\"" + n +
             "\" start=\"0/1s\" duration=\"1/30s\" hasVideo=\"1\" format=\"r0\">\n";
        d += "      <media-rep kind=\"original-media\" src=\"" + img + n + "\"/>\n";
        d += "    </asset>\n";
    }
    d += "    <asset id=\"r5\" name=\"0001_Intro.mp3\" start=\"0/1s\" duration=\"300/30s\" hasAudio=\"1\" "
         "audioChannels=\"2\" audioSources=\"1\">\n";
    d += "      <media-rep kind=\"original-media\" src=\"" + aud + "0001_Intro.mp3\"/>\n";
    d += "    </asset>\n";
    // The same name is escaped in two ways: as attribute text & becomes &amp;, while in the src
    // URL of the next element it becomes %26.
    d += "    <asset id=\"r6\" name=\"0002_R&amp;B &lt;Mix&gt;.wav\" start=\"0/1s\" duration=\"450/30s\" "
         "hasAudio=\"1\" audioChannels=\"2\" audioSources=\"1\">\n";
    d += "      <media-rep kind=\"original-media\" src=\"" + aud + "0002_R%26B%20%3CMix%3E.wav\"/>\n";
    d += "    </asset>\n";
    d += "  </resources>\n";
    d += "  <library>\n";
    d += "    <event name=\"My Show\">\n";
    d += "      <project name=\"My Show\">\n";
    // The length of the sequence is the sum of the songs, 300 + 450 = 750 frames, although the
    // last still ends at 270 + 150 = 420.
    d += "        <sequence duration=\"750/30s\" format=\"r0\" tcStart=\"0/1s\" tcFormat=\"NDF\">\n";
    d += "          <spine>\n";
    // Each still starts 150 - 15 = 135 frames after the one before it, which gives 0, 135 and 270.
    const char* offsets[] = {"0", "135", "270"};
    for (int i = 0; i < 3; ++i) {
        d += std::string("            <video offset=\"") + offsets[i] +
             "/30s\" duration=\"150/30s\" ref=\"r" + std::to_string(i + 2) + "\" name=\"Slide-000" +
             std::to_string(i + 1) + ".jpg\" enabled=\"1\" start=\"0/1s\">\n";
        d += "              <adjust-transform anchor=\"0 0\" position=\"0 0\" scale=\"1 1\"/>\n";
        d += "            </video>\n";
        // Three stills have two joins, so nothing follows the last one. A dissolve is placed at
        // the start of the next still and lasts twice the transition length, 2 * 15 = 30 frames.
        if (i < 2)
            d += std::string("            <transition name=\"Cross Dissolve\" offset=\"") + offsets[i + 1] +
                 "/30s\" duration=\"30/30s\" transitionStyle=\"Cross Dissolve\"/>\n";
    }
    // Songs do not overlap: the second starts at frame 300, where the first one ends.
    d += "            <asset-clip offset=\"0/30s\" duration=\"300/30s\" ref=\"r5\" name=\"0001_Intro.mp3\" "
         "lane=\"1\" enabled=\"1\" start=\"0/1s\"/>\n";
    d += "            <asset-clip offset=\"300/30s\" duration=\"450/30s\" ref=\"r6\" name=\"0002_R&amp;B "
         "&lt;Mix&gt;.wav\" lane=\"1\" enabled=\"1\" start=\"0/1s\"/>\n";
    d += "          </spine>\n";
    d += "        </sequence>\n";
    d += "      </project>\n";
    d += "    </event>\n";
    d += "  </library>\n";
    d += "</fcpxml>\n";
    return d;
}

bool ParsesAsXml(const std::string& document)
{
    return pictavo_test::IsWellFormedXml(document, "fcpxml");
}

// A second implementation of the path encoding, used for folders that are known only at run time.
// Letters, digits and -_.~/: stay, and other bytes become % with two uppercase hex digits, so a
// space turns into %20.
std::string PercentEncodedPath(const std::string& path)
{
    std::string out;
    // The bytes must be unsigned: a negative char would be invalid for isalnum and would print as
    // more than two hex digits.
    for (unsigned char c : path) {
        if (std::isalnum(c) || std::string("-_.~/:").find(static_cast<char>(c)) != std::string::npos) {
            out += static_cast<char>(c);
        } else {
            // Room for the percent sign, two digits and the terminating zero.
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}

} // namespace

// The project folder has a space in its name, so its path is encoded in the URLs but must be
// quoted in the shell command below.
TEST(Fcpxml, WorkedExampleIsByteExactWellFormedAndValid)
{
    TempDir dir;
    const std::string folder = dir.file("My Show");
    std::filesystem::create_directories(folder);
    const FcpxmlTimelineInput in = WorkedExample(folder);
    ASSERT_TRUE(WriteFcpxmlTimeline(in));
    const std::string written = ReadFile(folder + "/My Show.fcpxml");
    EXPECT_EQ(written, ExpectedWorkedExample(PercentEncodedPath(folder)));
    EXPECT_TRUE(ParsesAsXml(written));

    // Validate against the FCPXML 1.9 DTD; only transitionStyle is unknown to it.
    // The DTD sits in the shared folder beside the checkout (also in CI's fresh clone).
    std::string dtd = PICTAVO_SOURCE_DIR "/../shared/validators/FCPXMLv1_9.dtd";
    if (!std::filesystem::exists(dtd)) dtd = "/work/shared/validators/FCPXMLv1_9.dtd";
    // The skip leaves the test here, after the byte comparison and the parse have already run, so
    // these count even on a machine without the DTD.
    if (!std::filesystem::exists(dtd)) GTEST_SKIP() << "DTD not present";
    const std::string report = dir.file("xmllint.txt");
    const std::string cmd =
        "xmllint --noout --dtdvalid '" + dtd + "' '" + folder + "/My Show.fcpxml' 2> '" + report + "'";
    // The exit status is of no use, because the expected transitionStyle errors already make
    // xmllint report failure. The verdict comes from the text in the report.
    std::system(cmd.c_str());
    const std::string text = ReadFile(report);
    size_t pos = 0;
    while ((pos = text.find("validity error", pos)) != std::string::npos) {
        const size_t end = text.find('\n', pos);
        // If the last line has no newline, end is npos: substr then takes the rest of the text,
        // and the next find starts at npos and ends the loop.
        const std::string line = text.substr(pos, end - pos);
        EXPECT_NE(line.find("transitionStyle"), std::string::npos) << line;
        pos = end;
    }
    EXPECT_EQ(text.find("parser error"), std::string::npos) << text;
    // The dissolves carry transitionStyle, which the DTD does not declare: seeing it reported
    // proves the validation ran.
    EXPECT_NE(text.find("transitionStyle"), std::string::npos) << text;
}

TEST(Fcpxml, FileUrls)
{
    EXPECT_EQ(MakeFileUrl("/home/a/My Show/x.jpg"), "file://localhost/home/a/My%20Show/x.jpg");
    EXPECT_EQ(MakeFileUrl("/s/R&B #1 100%.mp3"), "file://localhost/s/R%26B%20%231%20100%25.mp3");
    // Encoding works on bytes, so the two UTF-8 bytes of the accented letter give two escapes,
    // while ~ and : pass through.
    EXPECT_EQ(MakeFileUrl("/s/Caf\xC3\xA9~a:b.wav"), "file://localhost/s/Caf%C3%A9~a:b.wav");
    const std::string cwd = std::filesystem::current_path().generic_u8string();
    // A relative path is resolved against the current directory before it is encoded.
    EXPECT_EQ(MakeFileUrl("rel x.png"), "file://localhost" + PercentEncodedPath(cwd) + "/rel%20x.png");
}

TEST(Fcpxml, AttributeTextDropsWhatXmlForbids)
{
    EXPECT_EQ(XmlAttributeText("a&b<c>d\"e'f"), "a&amp;b&lt;c&gt;d&quot;e'f");
    // The explicit length of 7 takes in the terminating zero of the literal as well, so a NUL byte
    // must be dropped along with the three control characters.
    EXPECT_EQ(XmlAttributeText(std::string("x\x01y\x1Fz\x0B", 7)), "xyz");
    EXPECT_EQ(XmlAttributeText("tab\there"), "tab\there"); // allowed characters stay
    // 0xFF cannot occur in UTF-8, and 0xC3 needs a continuation byte that the bracket is not. Just
    // the two bad bytes go, and the bracket stays.
    EXPECT_EQ(XmlAttributeText("bad\xFF\xC3(utf8"), "bad(utf8");
    EXPECT_EQ(XmlAttributeText("\xEF\xBF\xBE!"), "!"); // U+FFFE is not an XML character
    EXPECT_EQ(XmlAttributeText("Caf\xC3\xA9 \xF0\x9F\x8E\xB5"), "Caf\xC3\xA9 \xF0\x9F\x8E\xB5");

    // The same control characters in a project name and a file name must not break the whole
    // document.
    FcpxmlTimelineInput in;
    in.projectFolder = "/p";
    in.projectName = std::string("Show\x02", 5);
    in.imageFolder = "/p/image";
    in.audioFolder = "/p/audio";
    in.imageNames = {std::string("a\x07.jpg", 6)};
    EXPECT_TRUE(ParsesAsXml(BuildFcpxmlDocument(in)));
}

// One input is changed step by step, so each case inherits the fields set before it.
TEST(Fcpxml, TimingEdgeCases)
{
    FcpxmlTimelineInput in;
    in.projectFolder = "/p";
    in.projectName = "p";
    in.imageFolder = "/p/image";
    in.audioFolder = "/p/audio";
    in.imageNames = {"a.jpg"};
    in.imageFrames = 150;
    in.transitionFrames = 15;
    in.transitionsOn = true;
    std::string doc = BuildFcpxmlDocument(in);
    EXPECT_EQ(doc.find("<transition"), std::string::npos); // never after the last still
    // With no songs the sequence length is 0, even though a still of 150 frames is present.
    EXPECT_NE(doc.find("<sequence duration=\"0/30s\""), std::string::npos);

    in.imageNames = {"a.jpg", "b.jpg", "c.jpg"};
    in.transitionFrames = 150; // as long as a still: written without dissolves, end to end
    doc = BuildFcpxmlDocument(in);
    EXPECT_EQ(doc.find("<transition"), std::string::npos);
    EXPECT_NE(doc.find("<video offset=\"300/30s\""), std::string::npos);

    in.imageNames.clear();
    in.audioNames = {"x.mp3", "y.mp3"};
    // x.mp3 has a length of 0 and y.mp3 has no entry at all.
    in.audioFrames = {{"x.mp3", 0}};
    in.width = 0;
    in.height = 0;
    doc = BuildFcpxmlDocument(in);
    EXPECT_NE(doc.find("width=\"1920\" height=\"1080\""), std::string::npos);
    // Without stills the songs take r2 and r3, so this is y.mp3: its missing length counts as 0,
    // and it still gets a clip.
    EXPECT_NE(doc.find("<asset-clip offset=\"0/30s\" duration=\"0/30s\" ref=\"r3\""), std::string::npos);
    EXPECT_EQ(doc.find("<video"), std::string::npos);
    EXPECT_TRUE(ParsesAsXml(doc));
}

// Extensions match in any case, while gif, m4a and files in subfolders are left out. Byte order
// puts uppercase names before lowercase ones.
TEST(Fcpxml, ListProjectMediaFiltersAndSortsByBytes)
{
    TempDir dir;
    for (const char* f : {"image/Slide-0010.jpg", "image/Slide-0009.jpg", "image/PHOTO.JPG", "image/b.png",
                          "image/anim.gif", "image/sub/inner.jpg", "image/c.BMP", "image/d.jpeg",
                          "audio/song.FLAC", "audio/a.wav", "audio/x.m4a", "audio/Z.mp3"})
        WriteFile(dir.file(f), "x");
    std::vector<std::string> images, audio;
    ListProjectMedia(dir.path(), images, audio);
    EXPECT_EQ(images, (std::vector<std::string>{"PHOTO.JPG", "Slide-0009.jpg", "Slide-0010.jpg", "b.png",
                                                "c.BMP", "d.jpeg"}));
    EXPECT_EQ(audio, (std::vector<std::string>{"Z.mp3", "a.wav", "song.FLAC"}));
    TempDir empty;
    // The vectors still hold the previous result, so this also shows that the lists are cleared
    // first.
    ListProjectMedia(empty.path(), images, audio);
    EXPECT_TRUE(images.empty() && audio.empty());
}

TEST(Fcpxml, UnwritableFolderReportsFalse)
{
    FcpxmlTimelineInput in;
    in.projectFolder = "/nonexistent-folder-for-test/x";
    in.projectName = "x";
    EXPECT_FALSE(WriteFcpxmlTimeline(in));
}
