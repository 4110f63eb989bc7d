#pragma once
// The questions and messages of a text import run, each with its beep,
// through the message box.

#include <platform/msgbox.h>

#include <cstdint>
#include <string>
#include <vector>

namespace TextImport::Internal {

// A name of the list file or the command item that is no file of the
// import folder: true to go on with the other files, false to stop.
bool skipFileOutsideImportFolder(const std::string& name);

// A text file too short to hold a line: true to go on with the other
// files, false to stop.
bool skipShortFile(const std::string& path);

// A file left as it is before anything of it is written, and why.
void tellFileLeftAsItIs(const std::string& message);

// One question for a file's refused lines: their count and the first of
// them ("Line n: why."). True to import its good lines; a file none of
// whose lines can go in is only named.
bool importDespiteRefusals(const std::string& fileName, int64_t refused, int64_t good,
                           const std::vector<std::string>& listed);

// The questions about days a file holds as data, over a run: once the user
// says not to be asked again, the last answer stands for every later day.
class OverwriteQuestions {
public:
    enum class Answer { Overwrite, Keep, Cancel };

    // day as "BHP on 11-Jun-1999".
    Answer ask(const std::string& day);

private:
    bool m_prompting = true;
    int m_lastAnswer = platform::IDYES;
};

// True when the user confirms stopping the run.
bool confirmStop();

// The "Import data Error" that ends a run: the failure and the stage the
// run had reached (path the file of stages 5 to 7).
void tellFailure(int number, const std::string& description, int stage, const std::string& path);

} // namespace TextImport::Internal
