#pragma once
// Message boxes, input boxes and the beep. The host program installs the
// handler that shows them (QMessageBox in the programs); libraries default
// to stderr, tests install a scripted handler.

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Style values are the classic message-box numbers so that styles written as
// sums ("4 + 32") read the same in our code as in the system's own texts.
enum MsgStyle : int {
    MB_OKOnly = 0,
    MB_OKCancel = 1,
    MB_AbortRetryIgnore = 2,
    MB_YesNoCancel = 3,
    MB_YesNo = 4,
    MB_RetryCancel = 5,
    MB_Critical = 16,
    MB_Question = 32,
    MB_Exclamation = 48,
    MB_Information = 64,
    MB_DefaultButton2 = 256,
    MB_DefaultButton3 = 512,
};

enum MsgResult : int {
    IDOK = 1,
    IDCANCEL = 2,
    IDABORT = 3,
    IDRETRY = 4,
    IDIGNORE = 5,
    IDYES = 6,
    IDNO = 7,
};

// The buttons part of a style (0-5) and its icon part (0, 16, 32, 48, 64).
int msgButtons(int style);
int msgIcon(int style);
// The button a box of this style answers when it is dismissed without a
// choice: the default button the style names.
int msgDefaultResult(int style);

class MessageHandler {
public:
    virtual ~MessageHandler() = default;
    virtual int show(const std::string& text, int style, const std::string& title) = 0;
    virtual void beep() = 0;
    // nullopt when the user cancels.
    virtual std::optional<std::string> input(const std::string& prompt, const std::string& title,
                                             const std::string& defaultText) = 0;
};

// Writes every message to stderr and answers the style's default button.
class StderrMessageHandler : public MessageHandler {
public:
    int show(const std::string& text, int style, const std::string& title) override;
    void beep() override;
    std::optional<std::string> input(const std::string& prompt, const std::string& title,
                                     const std::string& defaultText) override;
};

// Records nothing, shows nothing, answers the default button: for loops over
// whole markets that must not stop on every message.
class SilentMessageHandler : public MessageHandler {
public:
    int show(const std::string& text, int style, const std::string& title) override;
    void beep() override;
    std::optional<std::string> input(const std::string& prompt, const std::string& title,
                                     const std::string& defaultText) override;
};

// Installs a handler for the process; returns the previous one. nullptr
// restores the stderr handler. The handler is not owned.
MessageHandler* setMessageHandler(MessageHandler* handler);
MessageHandler& messageHandler();

// Installs a handler for the lifetime of the guard.
class ScopedMessageHandler {
public:
    explicit ScopedMessageHandler(MessageHandler* handler);
    ~ScopedMessageHandler();
    ScopedMessageHandler(const ScopedMessageHandler&) = delete;
    ScopedMessageHandler& operator=(const ScopedMessageHandler&) = delete;

private:
    MessageHandler* m_previous;
};

// Texts are UTF-8.
int MsgBox(std::string_view text, int style = MB_OKOnly, std::string_view title = {});
void Beep();
std::optional<std::string> InputBox(std::string_view prompt, std::string_view title = {},
                                    std::string_view defaultText = {});

} // namespace platform
