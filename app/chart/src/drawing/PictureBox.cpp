/*
 * Keeps an off-screen RGB32 picture the size of the widget, draws into it, and paints the widget
 * by copying exposed parts of it. Turning AutoRedraw off takes a snapshot (the kept image). Cls
 * then restores that snapshot instead of blanking, so anything drawn while AutoRedraw is off is
 * transient. Drawing calls take twip coordinates and pass through drawLasting, which also draws on
 * the snapshot while AutoRedraw is on. Mouse, key and focus events are re-emitted as signals with
 * twip positions and bit-coded buttons and modifiers. DisplayAreas looks up one box per area index
 * and plays chart layers into them.
 */
#include <chart/drawing/PictureBox.h>

#include <platform/qt/qtplatform.h>
#include <platform/twips.h>

#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>
#include <functional>

namespace chart {

PictureBox::PictureBox(QWidget* parent) : QWidget(parent)
{
    setFont(defaultChartFont());
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    // A press gives the box the focus before it is reported, so the key and
    // focus handlers know the pane.
    setFocusPolicy(Qt::ClickFocus);
}

QImage& PictureBox::picture()
{
    // A box resized while hidden hears of it only when shown; its picture
    // follows its size at once.
    const QSize wanted = size().expandedTo(QSize(1, 1));
    // Reallocating drops the old content: the new image is filled with the current back colour. A
    // widget of zero size still gets a 1×1 image.
    if (m_image.size() != wanted) {
        m_image = platform::qt::newPicture(wanted, QImage::Format_RGB32);
        m_image.fill(platform::qt::colourFromRgb(m_backColour));
    }
    return m_image;
}

// Only records the colour; nothing is repainted until the next Cls, reallocation or playLayer.
void PictureBox::setBackColor(uint32_t rgb)
{
    m_backColour = rgb;
}

void PictureBox::Cls()
{
    // With AutoRedraw off only what was drawn since goes.
    if (!m_autoRedraw && m_keptValid) {
        ClsTransient();
        return;
    }
    picture().fill(platform::qt::colourFromRgb(m_backColour));
    m_texts.clear();
    m_keptValid = false;
    m_kept = QImage();
    m_currentX = 0;
    m_currentY = 0;
    update();
}

void PictureBox::setAutoRedraw(bool on)
{
    m_autoRedraw = on;
    // Only the first switch-off takes a snapshot; switching off again keeps the older one.
    if (!on && !m_keptValid) {
        m_kept = picture().copy();
        m_keptValid = true;
    }
}

void PictureBox::ClsTransient()
{
    if (!m_keptValid)
        return;
    // After a resize the snapshot no longer fits, so the new picture becomes the snapshot and
    // nothing is restored.
    if (m_kept.size() != picture().size()) {
        m_kept = m_image.copy();
        return;
    }
    // Copies into the picture in place: the kept image stays unshared.
    QPainter painter(&m_image);
    // Source mode replaces pixels outright rather than blending them.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, m_kept);
    painter.end();
    update();
}

void PictureBox::drawLasting(const std::function<void(QImage&)>& draw)
{
    draw(picture());
    // The snapshot only receives drawing while AutoRedraw is on, so drawing done with it off is
    // erased by the next Cls.
    if (m_autoRedraw && m_keptValid && m_kept.size() == m_image.size())
        draw(m_kept);
}

void PictureBox::updateAround(const QRect& pixels)
{
    // Reversed corners are normalized and the area is widened by two pixels per side. For example,
    // (10,10)–(5,20) repaints (3,8)–(12,22).
    update(pixels.normalized().adjusted(-2, -2, 2, 2));
}

void PictureBox::Refresh()
{
    // Paints synchronously, where update() only schedules a paint.
    repaint();
}

void PictureBox::playLayer(const Layer& layer, QSizeF window)
{
    if (layer.empty())
        return;
    PlayMapping mapping;
    mapping.Viewport = QRect(QPoint(0, 0), size());
    mapping.Window = window;
    mapping.ForeColour = platform::qt::colourFromRgb(m_foreColour);
    mapping.BackColour = platform::qt::colourFromRgb(m_backColour);
    mapping.Font = font();
    // Rectangles of visible child widgets are handed to the text placer as covers.
    std::vector<QRect> covers;
    for (const QObject* child : children())
        if (const auto* widget = qobject_cast<const QWidget*>(child); widget && !widget->isHidden())
            covers.push_back(widget->geometry());
    m_texts.setCovers(std::move(covers));
    drawLasting([&](QImage& image) {
        // The kept picture is drawn the same: its texts were placed already.
        QPainter painter(&image);
        // Only the pass over the live picture records into m_texts; the snapshot pass works on a
        // throwaway copy.
        TextPlacer again = m_texts;
        PlayLayer(painter, layer, mapping, &image == &m_image ? &m_texts : &again);
    });
    update();
}

namespace {

// XOR with a one-pixel cosmetic pen, so drawing the same shape twice in the same colour restores
// the pixels. Only the live picture is touched, never the snapshot.
void xorDraw(QImage& image, uint32_t colour, const std::function<void(QPainter&)>& draw)
{
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.setPen(QPen(platform::qt::colourFromRgb(colour), 0));
    painter.setBrush(Qt::NoBrush);
    draw(painter);
}

} // namespace

void PictureBox::xorLine(QPoint from, QPoint to, uint32_t colour)
{
    xorDraw(picture(), colour, [&](QPainter& painter) { painter.drawLine(from, to); });
    updateAround(QRect(from, to));
}

void PictureBox::xorRectangle(const QRect& box, uint32_t colour)
{
    xorDraw(picture(), colour, [&](QPainter& painter) { painter.drawRect(box.normalized()); });
    updateAround(box);
}

void PictureBox::DrawFocusRect(const QRect& box)
{
    const QRect frame = box.normalized();
    // Empty or degenerate rectangles draw nothing.
    if (frame.width() < 1 || frame.height() < 1)
        return;
    {
        QPainter painter(&picture());
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        QPen pen(QColor(255, 255, 255), 0, Qt::DotLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // The frame lies inside the rectangle, its right and bottom edges
        // excluded, as the platform draws it.
        painter.drawRect(frame.adjusted(0, 0, -1, -1));
    }
    updateAround(frame);
}

double PictureBox::ScaleWidth() const
{
    // Width in twips, the unit Line, Print and the mouse signals use.
    return platform::twipsFromPixels(width());
}

double PictureBox::ScaleHeight() const
{
    return platform::twipsFromPixels(height());
}

QPoint PictureBox::toPixels(double x, double y) const
{
    // lround rounds halves away from zero, so 7.5 pixels becomes 8.
    return {static_cast<int>(std::lround(platform::pixelsFromTwips(x))),
            static_cast<int>(std::lround(platform::pixelsFromTwips(y)))};
}

void PictureBox::Line(double x1, double y1, double x2, double y2, uint32_t colour)
{
    drawLasting([&](QImage& image) {
        QPainter painter(&image);
        painter.setPen(QPen(platform::qt::colourFromRgb(colour), 0));
        painter.drawLine(toPixels(x1, y1), toPixels(x2, y2));
    });
    // The end point becomes the current position for a following Print.
    m_currentX = x2;
    m_currentY = y2;
    update();
}

void PictureBox::setCurrentPosition(double x, double y)
{
    m_currentX = x;
    m_currentY = y;
}

void PictureBox::Print(const QString& text)
{
    // The current position is the text's top-left corner; the baseline is placed one ascent below
    // it.
    const QPoint at = toPixels(m_currentX, m_currentY);
    const QFontMetrics metrics(font(), &picture());
    drawLasting([&](QImage& image) {
        QPainter painter(&image);
        painter.setFont(font());
        painter.setPen(platform::qt::colourFromRgb(m_foreColour));
        painter.drawText(QPoint(at.x(), at.y() + metrics.ascent()), text);
    });
    // Moves down one line height and back to the left edge. For example, a 15-pixel line advances
    // Y by twipsFromPixels(15).
    m_currentY += platform::twipsFromPixels(metrics.height());
    m_currentX = 0;
    update();
}

void PictureBox::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // Only the exposed rectangle is copied. With WA_OpaquePaintEvent set there is no background
    // erase, so the picture must cover the whole widget.
    painter.drawImage(event->rect(), picture(), event->rect());
}

void PictureBox::resizeEvent(QResizeEvent* /*event*/)
{
    // The picture is resized before Resize is emitted, so handlers draw onto an image of the new
    // size.
    picture();
    emit Resize();
}

namespace {

int buttonCode(Qt::MouseButtons buttons)
{
    // Left 1, right 2, middle 4 are summed; left plus middle gives 5. Press and release pass the
    // changed button, while move passes all buttons held.
    return (buttons & Qt::LeftButton ? 1 : 0) + (buttons & Qt::RightButton ? 2 : 0) +
           (buttons & Qt::MiddleButton ? 4 : 0);
}

int shiftCode(Qt::KeyboardModifiers modifiers)
{
    // Shift 1, Control 2, Alt 4 are summed; Shift plus Alt gives 5.
    return (modifiers & Qt::ShiftModifier ? 1 : 0) + (modifiers & Qt::ControlModifier ? 2 : 0) +
           (modifiers & Qt::AltModifier ? 4 : 0);
}

double twips(double pixels)
{
    return platform::twipsFromPixels(pixels);
}

} // namespace

void PictureBox::mousePressEvent(QMouseEvent* event)
{
    emit MouseDown(buttonCode(event->button()), shiftCode(event->modifiers()), twips(event->position().x()),
                   twips(event->position().y()));
}

void PictureBox::mouseMoveEvent(QMouseEvent* event)
{
    emit MouseMove(buttonCode(event->buttons()), shiftCode(event->modifiers()), twips(event->position().x()),
                   twips(event->position().y()));
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event)
{
    emit MouseUp(buttonCode(event->button()), shiftCode(event->modifiers()), twips(event->position().x()),
                 twips(event->position().y()));
}

void PictureBox::mouseDoubleClickEvent(QMouseEvent* /*event*/)
{
    emit DblClick();
}

namespace {

int platformKeyCode(const QKeyEvent& event)
{
    // Four named keys map to fixed codes, and digits and letters pass through as their Qt values.
    // Every other key yields 0.
    switch (event.key()) {
    case Qt::Key_Delete:
        return 46;
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    default:
        break;
    }
    const int key = event.key();
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
        return key;
    return 0;
}

} // namespace

void PictureBox::keyReleaseEvent(QKeyEvent* event)
{
    // Auto-repeat releases are dropped, so holding a key yields a single KeyUp.
    if (event->isAutoRepeat())
        return;
    emit KeyUp(platformKeyCode(*event), shiftCode(event->modifiers()));
}

void PictureBox::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    emit GotFocus();
}

PictureBox* DisplayAreas::box(int area) const
{
    // Out-of-range areas yield null, and a slot in range may also be null.
    return area >= 0 && area < kDisplayAreas ? DisplayArea[static_cast<std::size_t>(area)] : nullptr;
}

void DisplayAreas::PlayLayerToDisplayArea(const Layer& layer, int area, bool clear)
{
    PictureBox* target = box(area);
    if (!target)
        return;
    if (clear)
        target->Cls();
    target->playLayer(layer);
}

void DisplayAreas::PlayTwipsMetaFile(const Layer& layer, int area)
{
    if (PictureBox* target = box(area))
        target->playLayer(layer, QSizeF(platform::twipsFromPixels(target->width()),
                                        platform::twipsFromPixels(target->height())));
}

void DisplayAreas::UpdateLayer(const ChartLayers& layers, int area, int layer)
{
    if (ChartLayers::contains(area, layer))
        PlayLayerToDisplayArea(layers.at(area, layer), area, false);
}

void DisplayAreas::UpdateDisplayAreas(const ChartLayers& layers, int startArea, int endArea, int startLayer,
                                      int endLayer, const RedrawState& state)
{
    // Nothing is drawn while redraw is suspended or a style sheet is loading.
    if (state.SuspendRedraw || state.StyleSheetLoading)
        return;
    // With the info panel closed, a range ending at it stops at the time axis.
    if (state.InfoPanelClosed && endArea == DisplayAreaId::InfoPanel)
        endArea = DisplayAreaId::TimeAxis;
    // An out-of-range start becomes 0, which makes playArea clear first. An out-of-range end
    // becomes the last layer, so 0 means all of them.
    if (startLayer < 1 || startLayer >= kLayersPerArea)
        startLayer = 0;
    if (endLayer < 1 || endLayer >= kLayersPerArea)
        endLayer = kLayersPerArea - 1;
    // The area range is clamped to valid indices.
    for (int area = std::max(startArea, 0); area <= std::min(endArea, kDisplayAreas - 1); ++area)
        playArea(layers, area, startLayer, endLayer, state.BackgroundColour);
    // After drawing, the time axis and the vertical area are raised above their siblings.
    if (PictureBox* strip = box(DisplayAreaId::TimeAxis))
        strip->raise();
    if (!state.InfoPanelClosed && VertDisplayArea)
        VertDisplayArea->raise();
}

void DisplayAreas::playArea(const ChartLayers& layers, int area, int startLayer, int endLayer,
                            uint32_t background) const
{
    PictureBox* target = box(area);
    if (!target)
        return;
    // Texts drawn in the default colour must show on a dark background.
    const bool dark = background == Rgb::Black || background == Rgb::Navy;
    const uint32_t savedFore = target->ForeColor();
    target->setForeColor(dark ? Rgb::White : Rgb::Black);
    // Only a replay from layer 0 clears; partial replays draw over what is there.
    if (startLayer == 0)
        target->Cls();
    for (int layer = startLayer; layer <= endLayer; ++layer)
        target->playLayer(layers.at(area, layer));
    target->update();
    target->setForeColor(savedFore);
}

void DisplayAreas::ClearDisplayAreas()
{
    // Only areas up to the time axis are cleared.
    for (int area = 0; area <= DisplayAreaId::TimeAxis; ++area)
        if (PictureBox* target = box(area))
            target->Cls();
}

void DisplayAreas::replayOnResize(const ChartLayers& layers, std::function<RedrawState()> state)
{
    for (int area = 0; area < kDisplayAreas; ++area) {
        PictureBox* target = box(area);
        if (!target)
            continue;
        // layers is captured by reference and must outlive the boxes. The state is read at each
        // resize, and each call adds another connection per box.
        QObject::connect(target, &PictureBox::Resize, target, [this, &layers, state, area] {
            const RedrawState now = state();
            if (!now.SuspendRedraw && !now.StyleSheetLoading)
                playArea(layers, area, 0, kLayersPerArea - 1, now.BackgroundColour);
        });
    }
}

QSize DisplayAreas::clientSize(int area) const
{
    PictureBox* target = box(area);
    // A missing area reports an empty size.
    return target ? target->size() : QSize();
}

QFont DisplayAreas::areaFont(int area) const
{
    PictureBox* target = box(area);
    return target ? target->font() : defaultChartFont();
}

void DisplayAreas::setAreaFont(int area, const QFont& font)
{
    if (PictureBox* target = box(area))
        target->setFont(font);
}

QFont DisplayAreas::windowFont() const
{
    return Window ? Window->font() : defaultChartFont();
}

} // namespace chart
