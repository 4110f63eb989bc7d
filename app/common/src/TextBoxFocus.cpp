#include <common/TextBoxFocus.h>

#include <common/MiscFunctions.h>

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace TextBoxFocus {

namespace {

class SelectAllFilter : public QObject {
public:
    explicit SelectAllFilter(QLineEdit* box) : QObject(box), m_box(box) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_box)
            return false;
        switch (event->type()) {
        case QEvent::FocusIn:
            MiscFunctions::SelectAllText(m_box);
            // A click gives the focus while its press is being delivered:
            // the box's own handling of that press would put the cursor
            // where it landed and drop the selection. Only that press is
            // taken, so the mark lasts no longer than its delivery.
            m_focusClick = static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason;
            if (m_focusClick)
                QMetaObject::invokeMethod(this, [this] { m_focusClick = false; }, Qt::QueuedConnection);
            return false;
        case QEvent::MouseButtonPress: {
            const bool focusClick = m_focusClick && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
            m_focusClick = false;
            return focusClick;
        }
        case QEvent::FocusOut:
        case QEvent::KeyPress:
            m_focusClick = false;
            return false;
        default:
            return false;
        }
    }

private:
    QLineEdit* m_box;
    bool m_focusClick = false;
};

} // namespace

void SelectAllOnFocus(QLineEdit* box)
{
    if (box)
        box->installEventFilter(new SelectAllFilter(box));
}

} // namespace TextBoxFocus
