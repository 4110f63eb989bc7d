/*
 * Sends message boxes, beeps and input prompts through one replaceable MessageHandler pointer,
 * which starts at a handler that writes to stderr. The stderr handler prints the title and text,
 * the silent one prints nothing, and both answer with the style's default button and return the
 * default text for input. setMessageHandler swaps the pointer and returns the old one, which
 * ScopedMessageHandler puts back on destruction, so nested scopes must unwind in reverse order.
 */
#include <platform/msgbox.h>

#include <cstdio>

namespace platform {

int msgButtons(int style) { return style & 0x0F; }
int msgIcon(int style) { return style & 0xF0; }

int msgDefaultResult(int style)
{
    // Rows are the button-set code from the low four bits, columns the default-button index; e.g.
    // button code 3 with bits 0x100 picks row 3, column 1, IDNO.
    static const int kButtons[6][3] = {
        {IDOK, IDOK, IDOK},
        {IDOK, IDCANCEL, IDCANCEL},
        {IDABORT, IDRETRY, IDIGNORE},
        {IDYES, IDNO, IDCANCEL},
        {IDYES, IDNO, IDNO},
        {IDRETRY, IDCANCEL, IDCANCEL},
    };
    int buttons = msgButtons(style);
    // Button codes 6 to 15 fall back to row 0 and answer IDOK.
    if (buttons > 5)
        buttons = 0;
    int which = (style & 0xF00) / 256; // 0 first, 1 second, 2 third button
    if (which > 2)
        which = 0;
    return kButtons[buttons][which];
}

int StderrMessageHandler::show(const std::string& text, int style, const std::string& title)
{
    std::fprintf(stderr, "%s%s%s\n", title.c_str(), title.empty() ? "" : ": ", text.c_str());
    return msgDefaultResult(style);
}

void StderrMessageHandler::beep() {}

std::optional<std::string> StderrMessageHandler::input(const std::string& prompt, const std::string& title,
                                                       const std::string& defaultText)
{
    std::fprintf(stderr, "%s%s%s\n", title.c_str(), title.empty() ? "" : ": ", prompt.c_str());
    return defaultText;
}

int SilentMessageHandler::show(const std::string&, int style, const std::string&)
{
    return msgDefaultResult(style);
}

void SilentMessageHandler::beep() {}

std::optional<std::string> SilentMessageHandler::input(const std::string&, const std::string&,
                                                       const std::string& defaultText)
{
    return defaultText;
}

namespace {
StderrMessageHandler g_stderrHandler;
MessageHandler* g_handler = &g_stderrHandler;
} // namespace

MessageHandler* setMessageHandler(MessageHandler* handler)
{
    MessageHandler* previous = g_handler;
    // A null handler brings back the stderr handler instead of a null pointer, so g_handler is
    // never null and MsgBox, Beep and InputBox call it unchecked.
    g_handler = handler ? handler : &g_stderrHandler;
    return previous;
}

MessageHandler& messageHandler() { return *g_handler; }

ScopedMessageHandler::ScopedMessageHandler(MessageHandler* handler)
    : m_previous(setMessageHandler(handler))
{
}

ScopedMessageHandler::~ScopedMessageHandler() { setMessageHandler(m_previous); }

int MsgBox(std::string_view text, int style, std::string_view title)
{
    return g_handler->show(std::string(text), style, std::string(title));
}

void Beep() { g_handler->beep(); }

std::optional<std::string> InputBox(std::string_view prompt, std::string_view title, std::string_view defaultText)
{
    return g_handler->input(std::string(prompt), std::string(title), std::string(defaultText));
}

} // namespace platform
