#pragma once
// A modeless tool window of the client edition that exists once: Show makes
// it when none is open and tells the opener when it opens and closes.

#include <QPointer>
#include <QWidget>

#include <functional>

class ClientToolWindow : public QWidget {
public:
    explicit ClientToolWindow(QWidget* parent)
        : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
    {
        setAttribute(Qt::WA_DeleteOnClose);
    }
    ~ClientToolWindow() override
    {
        if (m_opened)
            m_opened(false);
    }

protected:
    template <typename Window>
    static Window* showOne(QPointer<Window>& slot, QWidget* parent, std::function<void(bool)> opened)
    {
        Window* window = slot;
        if (!window) {
            window = new Window(parent);
            slot = window;
            ClientToolWindow* base = window;
            base->m_opened = std::move(opened);
            if (base->m_opened)
                base->m_opened(true);
        }
        window->show();
        window->raise();
        return window;
    }

private:
    std::function<void(bool)> m_opened;
};
