// Trivia text files come from anywhere (old Windows files, hand-edited notes). The
// parser must keep every entry readable and the names it derives usable as files.

#include "FuzzSupport.h"

#include "core/TextUtil.h"
#include "trivia/TriviaFiles.h"
#include "trivia/TriviaPlan.h"

#include <cstdint>
#include <string>

using fuzzsupport::Check;

// Feeds one input through the trivia chain: bytes are decoded to text, the text gives a subject,
// the subject gives a subject line, and the bytes are parsed into entries whose count drives the
// slot plan and a slide name. Each stage's result is checked before the next one uses it.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::UsePrivateHome();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Two leading bytes choose the generator's knobs; the rest is the file.
    int maxEntries = 20;
    int percent = 30;
    if (size >= 2) {
        maxEntries = data[0];
        // The signed cast lets the percentage fall below zero as well as above 50: byte 200
        // becomes -56, byte 100 stays 100, so both ends of the clamp are reached.
        percent = static_cast<std::int8_t>(data[1]);
        data += 2;
        size -= 2;
    }
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    const std::string decoded = DecodeTriviaBytes(bytes);
    Check(IsValidUtf8(decoded), "decoded text is UTF-8");
    if (IsValidUtf8(bytes)) Check(decoded == bytes, "valid UTF-8 is kept as it is");

    const std::string subject = SanitizeTriviaSubject(decoded);
    Check(!subject.empty(), "subject is never empty");
    Check(subject.find_first_not_of('.') != std::string::npos, "subject is not made of dots");
    Check(subject.find_first_of("\"*/:<>?\\|") == std::string::npos, "subject holds no separator");
    // The loop variable is unsigned because the bytes of non-ASCII UTF-8 text would be negative in
    // a signed char and fail this check.
    for (unsigned char c : subject) Check(c >= 32, "subject holds no control byte");

    const std::string subjectLine = TriviaSubjectLineForPath("/trivia/" + subject + ".txt");
    Check(IsValidUtf8(subjectLine), "subject line is UTF-8");

    // Parses twice, without a subject line and with one, so that the prefix check below applies to
    // the second pass.
    for (const std::string& prefix : {std::string(), subjectLine}) {
        const auto entries = ParseTriviaText(bytes, prefix);
        // Starts at one because the last line needs no line end: "a\nb" holds one '\n' but two
        // lines.
        std::size_t lines = 1;
        for (char c : bytes) lines += c == '\n';
        Check(entries.size() <= lines, "no more entries than lines");
        for (const auto& entry : entries) {
            Check(!entry.empty(), "entry is not empty");
            Check(IsValidUtf8(entry), "entry is UTF-8");
            Check(entry.back() != '\n' && entry.back() != '\r', "entry has no trailing line end");
            if (!prefix.empty())
                Check(entry.compare(0, prefix.size() + 1, prefix + "\n") == 0,
                      "entry starts with its subject");
        }

        const auto plan = MakeTriviaSlotPlan(static_cast<int>(entries.size()), maxEntries, percent);
        Check(plan.percent >= 1 && plan.percent <= 50, "percentage clamped");
        Check(plan.entriesUsed >= 0 && plan.entriesUsed <= static_cast<int>(entries.size()),
              "entries used in range");
        Check(plan.total == plan.entriesUsed + plan.blanks, "total is entries plus blanks");
        Check(static_cast<int>(plan.blank.size()) == plan.total, "one flag per slot");
        int blanks = 0;
        for (bool b : plan.blank) blanks += b;
        Check(blanks == plan.blanks, "blank flags match the blank count");
        Check(static_cast<int>(TriviaBlankNumbers(plan).size()) == plan.blanks, "blank numbers match");
        // A plan without slots has no slide to name.
        if (plan.total > 0) {
            const std::string name = TriviaSlotFileName(DefaultTriviaPattern(subject, true), subject,
                                                        plan.total, plan.numberWidth);
            // The size is tested first, since subtracting 4 from a shorter unsigned size would
            // wrap around.
            Check(name.size() >= 4 && name.compare(name.size() - 4, 4, ".png") == 0,
                  "slide name ends in .png");
            Check(name.find('/') == std::string::npos, "slide name holds no folder separator");
        }
    }
    return 0;
}
