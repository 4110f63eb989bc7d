#pragma once
// The desktop's opener ("xdg-open") stood in, for the tests of what the
// program shows through it (documents, web pages, the help). For window
// tests only (the test programs that link Qt).

#include <platform/testing/testing.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

#include <sys/stat.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace tqtest {

// For its lifetime PATH holds only a stand-in "xdg-open" that notes each
// target it is given, one a line, and ends with the code answer() set (0,
// shown, at first), or no opener at all.
class StandInOpener {
public:
    StandInOpener()
    {
        const std::string opener =
            m_dir.write("bin/xdg-open", "#!/bin/sh\necho \"$1\" >> '" + m_dir.file("opened") + "'\nread code < '" +
                                            m_dir.file("answer") + "'\nexit $code\n");
        ::chmod(opener.c_str(), 0755);
        m_dir.write("none/.keep", "");
        answer(0);
    }

    // What the opener does from now on: ends with code (3 no program for
    // the target, 4 its program failed), or with a code below 0 is not
    // there at all.
    void answer(int code)
    {
        m_path.reset();
        if (code >= 0)
            m_dir.write("answer", std::to_string(code));
        m_path.emplace("PATH", m_dir.file(code >= 0 ? "bin" : "none"));
    }

    // The targets handed to the opener so far, in order.
    std::vector<std::string> targets() const
    {
        std::vector<std::string> lines;
        std::istringstream in(m_dir.read("opened"));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    // Waits until every opener the program started has ended and been
    // heard; false when one is still running after half a minute.
    static bool waitForOpeners()
    {
        return QTest::qWaitFor([] { return qApp->findChildren<QProcess*>().isEmpty(); }, 30000);
    }

private:
    TempDir m_dir;
    std::optional<ScopedEnv> m_path;
};

} // namespace tqtest
