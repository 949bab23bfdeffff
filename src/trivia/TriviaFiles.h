#pragma once
#include <string>
#include <vector>

// Trivia text files and the folder tree of a trivia library. Everything here is
// toolkit-free so it can be tested without a window.

/// Reads a trivia text file into entry texts (subject line first); empty when unreadable.
std::vector<std::string> ParseTriviaFile(const std::string& path);

/// Splits already-read file bytes into entry texts, each prefixed by subjectLine when not empty.
std::vector<std::string> ParseTriviaText(const std::string& bytes, const std::string& subjectLine);

/// Closes the entry collected in buffer: trims trailing line ends, decodes, prefixes the subject.
void FlushTriviaEntry(std::string& buffer, const std::string& subjectLine, std::vector<std::string>& entries);

/// The subject line of a trivia file: its base name without the last extension, trimmed.
std::string TriviaSubjectLineForPath(const std::string& path);

/// The bytes as UTF-8: unchanged when valid, otherwise read as Windows-1252.
std::string DecodeTriviaBytes(const std::string& bytes);

/// A text usable as a folder name and inside file names; never empty ("General").
std::string SanitizeTriviaSubject(const std::string& text);

/// Absolute, normalised form of a folder path ("~" expanded), without a trailing separator.
std::string NormaliseTriviaFolder(const std::string& folder);

/// Normalises a folder path and creates it with its parents; failures are silent.
std::string EnsureTriviaFolder(const std::string& folder);

/// Creates <root>/Images and returns root unchanged.
std::string EnsureTriviaImagesFolder(const std::string& root);

/// <documents>/Trivia/ (with a trailing separator), created with its Images folder.
std::string DefaultTriviaRoot();

/// The trivia root that a normalised folder maps to, with a trailing separator; creates nothing.
std::string TriviaRootForFolder(const std::string& normalisedFolder);

/// Maps any folder the user chose to its trivia root (trailing separator) and creates it.
std::string ResolveTriviaRoot(const std::string& chosenFolder);

/// True when components is not empty and its last element equals name, ignoring ASCII case.
bool LastDirEquals(const std::vector<std::string>& components, const std::string& name);

/// The folder the "Generate Trivia Library" button hands to the wizard: <base>/Trivia/, where
/// base is the picker's path, else the saved setting, else <documents>/Pictavo.
std::string TriviaWizardRootFor(const std::string& pickerPath, const std::string& settingBase,
                                const std::string& documentsDir);
