#pragma once
// Correction files of the data service: "Corr*.Dat" in the import folder,
// one adjustment a line (code,YYYYMMDD,factor) in the service's line
// format, which XORs each character with a repeating key and writes the
// result as hexadecimal digits. The format keeps the lines to plain text
// digits; it protects nothing and is no secret.
//
// The pass applies every line to the code's end-of-day file in the data
// folder (ShareAdjustment, with a backup) and removes a correction file
// once every file it names is adjusted; a file that cannot be adjusted is
// reported and its correction file stays for the next pass, which skips
// the lines already applied. A test run does the same for one plain file
// and keeps the first unadjusted copy of each file in "HoldAdj".

#include <string>
#include <vector>

namespace CorrectionFiles {

// The key of the service's line format.
inline constexpr const char* kCorrectionKey = "PLOWMISN";

// Each character's code as two upper-case hexadecimal digits.
std::string TextToHex(const std::string& text);
// Each pair of digits back to its character; a single digit at the end is
// read alone.
std::string HexToText(const std::string& hex);
// The text XORed with the repeating key; decode first reads the text as
// hexadecimal digits, and without decode the result is written as them.
std::string CypherText(const std::string& text, const std::string& key, bool decode);
// Whether a (trimmed) line is in the service's format: pairs of hexadecimal
// digits.
bool IsServiceFormatLine(const std::string& line);

// A text file cyphered with the service's key line by line, each line ended
// "\r\n"; decoding trims each line first. The first line longer than 64 KB
// (a cut line would be cyphered as another), or in decoding the first line
// not in the service's format, ends it with that line's number. A plain
// file may be UTF-8 text, converted to Windows-1252 before it is
// cyphered; a UTF-16 file, or a line with a character Windows-1252 lacks,
// is refused (Refused, why in refusal).
struct CypheredFile {
    enum class Failure { None, Unreadable, LineTooLong, NotServiceFormat, Refused };
    Failure failure = Failure::None;
    std::string refusal;
    int lineNumber = 0; // the line that ended it
    int lines = 0;
    std::string text;
};
CypheredFile CypherFile(const std::string& path, bool decode);

// The pass (test false) over every correction file of the import folder, or
// a test run over one plain file the user chooses. A line's code finds its
// end-of-day file in the data folder by the price import's own rule
// (BHP.X is BHP-X.EOD); a code without a file there is said in the notes
// and changes nothing. A factor is read with its exponent ("5e-1" is 0.5);
// one that is not above 0 or that no single holds ends the run like a
// malformed line.
struct PassOutcome {
    // False when the user cancelled the choice, a line ended the run with
    // its message, or a file could not be read, adjusted or removed.
    bool ok = false;
    // For the window's log: codes without a file, and files not adjusted
    // with why.
    std::vector<std::string> notes;
    // The end-of-day files adjusted now, each once.
    std::vector<std::string> adjusted;
};
PassOutcome ApplyCorrectionFiles(bool test);

// Writes a plain correction file the user chooses, line by line in the
// service's format, as "<name>.DAT" in the service's ASCII folder. False
// when the user cancelled (a beep) or the file could not be read, encoded
// or written (a message titled "Encode Error"; the output is left as it
// was).
bool EncodeCorrectionFile();

// The folder the correction dialogs open in and the encoder writes to, and
// the list a test run writes.
std::string CorrectionDialogFolder();
std::string TestRunListPath();

} // namespace CorrectionFiles
