/*
 * A multi-channel oscilloscope widget. A Screen paints a grid and, for each enabled channel, the
 * stretch of its points inside the current sweep, while a row of controls edits the channel picked
 * in the combo box. All per-channel state lives in View::Private's fixed array of Channel, and
 * numChannels limits how many are listed and drawn. Setters called from code change a channel
 * silently and reload the controls with signals blocked; edits in the controls change the selected
 * channel, repaint and emit the matching signal. addPoint appends samples, and sweepStartOf picks
 * each sweep's start from the trigger settings.
 */
#include <orvek/qt/scope/View.h>

#include <orvek/qt/ColorChooser.h>
#include <orvek/qt/gui/widgets/LabeledDoubleSpinBox.h>
#include <orvek/qt/translation/Manager.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>

namespace orvek {
namespace qt {
namespace scope {

using gui::widgets::LabeledDoubleSpinBox;

/// What the view keeps of one channel. Out of the anonymous namespace, since View::Private holds
/// the channels.
struct Channel {
    bool enabled = true;
    Trigger_t trigger = Trigger_Free;
    // Trigger level in y units, used only by the rising and falling triggers.
    double level = 0.0;
    // x units per horizontal division; a sweep is xscale * horizontalDivisions wide.
    double xscale = 100.0;
    // y units per vertical division.
    double yscale = 1.0;
    // Added after scaling, in divisions; a positive offset raises the trace.
    double yoffset = 0.0;
    QColor color;
    /// Empty: the default name.
    QString name;
    /// Oldest first, x not decreasing.
    std::deque<QPointF> points;
};

namespace {

/// The x where a sweep of `width` x units starts (see Trigger_t).
double sweepStartOf(const Channel& channel, double width) {
    // With no points every sweep starts at 0.
    const auto& points = channel.points;
    if (points.empty())
        return 0.0;
    const double newestX = points.back().x();
    // Free running shows the newest width of data, never starting before the oldest point; with
    // points from x 0 to 250 and width 100 it starts at 150.
    const double free = std::max(points.front().x(), newestX - width);
    if (channel.trigger != Trigger_Rising && channel.trigger != Trigger_Falling)
        return free;
    const bool rising = channel.trigger == Trigger_Rising;
    const double level = channel.level;
    double newestCrossing = std::numeric_limits<double>::quiet_NaN();
    // Segments are walked newest first. The first crossing with a full width of data after it
    // wins: with crossings at 240 and 130, newest x 250 and width 100, 240 is skipped and 130
    // returned. Failing that the newest crossing is used, and with no crossing the free-running
    // start. Fewer than two points skip the loop.
    for (std::size_t i = points.size() - 1; i >= 1; --i) {
        const QPointF& a = points[i - 1];
        const QPointF& b = points[i];
        // Rising needs a point below the level followed by one at or above it, so a flat run at
        // the level never counts; falling mirrors this.
        const bool crosses = rising ? (a.y() < level && b.y() >= level) : (a.y() > level && b.y() <= level);
        if (!crosses)
            continue;
        // Whenever crosses holds, b.y() differs from a.y(), so the division is defined; the
        // crossing x is found by linear interpolation.
        const double fraction = (level - a.y()) / (b.y() - a.y());
        const double x = a.x() + fraction * (b.x() - a.x());
        if (std::isnan(newestCrossing))
            newestCrossing = x;
        if (x + width <= newestX)
            return x;
    }
    return std::isnan(newestCrossing) ? free : newestCrossing;
}

/// A square of the colour, for the channel list and the colour button.
QIcon swatch(const QColor& color) {
    // A 12x12 filled square whose outline rect 0..11 covers the edge pixels.
    QPixmap pixmap(12, 12);
    pixmap.fill(color);
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    painter.drawRect(0, 0, 11, 11);
    return QIcon(pixmap);
}

} // namespace

struct View::Private {
    Channel channels[maxChannels];
    // Starting at maxChannels lists every channel until setNumChannels narrows it.
    int numChannels = maxChannels;
    // Index of the channel the controls edit; refreshChannelList keeps it below numChannels
    // whenever there are channels.
    int selected = 0;
    QString xAxisText;

    Screen* screen = nullptr;
    QLabel* channelLabel = nullptr;
    QComboBox* channelBox = nullptr;
    QCheckBox* enabledBox = nullptr;
    QToolButton* colorButton = nullptr;
    QLabel* triggerLabel = nullptr;
    QComboBox* triggerBox = nullptr;
    LabeledDoubleSpinBox* levelBox = nullptr;
    LabeledDoubleSpinBox* xscaleBox = nullptr;
    LabeledDoubleSpinBox* yscaleBox = nullptr;
    LabeledDoubleSpinBox* yoffsetBox = nullptr;

    // The check is against the array, not numChannels, so setters and getters accept channels that
    // are not listed.
    static bool valid(int channel) { return channel >= 0 && channel < maxChannels; }
    // Sweep width in x units: xscale times horizontalDivisions.
    double width(int channel) const { return channels[channel].xscale * horizontalDivisions; }
};

/// The screen: grid, traces, trigger marks, legend and axis title.
class View::Screen : public QWidget {
public:
    // A child of the view that reads all its state through view_->d_ at paint time.
    explicit Screen(View* view) : QWidget(view), view_(view) {
        setObjectName(QStringLiteral("screen"));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        setMinimumSize(200, 160);
    }

    QSize sizeHint() const override { return QSize(500, 320); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The drawing area is inset by one pixel so the border stays inside the widget. Traces are
        // clipped to it, and texts are drawn after clipping is turned off.
        const QRectF area = rect().adjusted(1, 1, -1, -1);
        painter.fillRect(rect(), QColor(12, 16, 20));
        drawGrid(painter, area);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setClipRect(area);
        const Private& d = *view_->d_;
        for (int channel = 0; channel < d.numChannels; ++channel)
            if (d.channels[channel].enabled)
                drawChannel(painter, area, channel);
        painter.setClipping(false);
        drawTexts(painter, area);
    }

private:
    static void drawGrid(QPainter& painter, const QRectF& area) {
        // Dotted lines at each inner division, then a solid centre line where y = 0 falls for a
        // channel with no offset.
        QPen minor(QColor(60, 70, 80), 0, Qt::DotLine);
        painter.setPen(minor);
        const double dx = area.width() / horizontalDivisions;
        const double dy = area.height() / verticalDivisions;
        for (int i = 1; i < horizontalDivisions; ++i)
            painter.drawLine(QPointF(area.left() + i * dx, area.top()), QPointF(area.left() + i * dx, area.bottom()));
        for (int i = 1; i < verticalDivisions; ++i)
            painter.drawLine(QPointF(area.left(), area.top() + i * dy), QPointF(area.right(), area.top() + i * dy));
        painter.setPen(QPen(QColor(110, 120, 130), 0));
        painter.drawLine(QPointF(area.left(), area.center().y()), QPointF(area.right(), area.center().y()));
        painter.drawRect(area);
    }

    void drawChannel(QPainter& painter, const QRectF& area, int index) const {
        const Private& d = *view_->d_;
        const Channel& channel = d.channels[index];
        const double dx = area.width() / horizontalDivisions;
        const double dy = area.height() / verticalDivisions;
        const double start = view_->sweepStart(index);
        const auto map = [&](const QPointF& point) {
            // x is placed in divisions from the sweep start, so x = start + 2 * xscale lands two
            // divisions right of the left edge; y is counted in divisions up from the centre line.
            return QPointF(area.left() + (point.x() - start) / channel.xscale * dx,
                           area.center().y() - (point.y() / channel.yscale + channel.yoffset) * dy);
        };
        const auto& points = channel.points;
        const double end = start + d.width(index);
        // One point beyond each end, so the trace reaches the edges.
        auto first = std::lower_bound(points.begin(), points.end(), start,
                                      [](const QPointF& point, double x) { return point.x() < x; });
        if (first != points.begin())
            --first;
        auto last = std::upper_bound(points.begin(), points.end(), end,
                                     [](double x, const QPointF& point) { return x < point.x(); });
        if (last != points.end())
            ++last;
        QPolygonF trace;
        for (auto it = first; it != last; ++it)
            trace << map(*it);
        painter.setPen(QPen(channel.color, 1.5));
        // A single point would make a polyline with nothing to draw, so it is shown as a dot.
        if (trace.size() == 1)
            painter.drawEllipse(trace.front(), 1.5, 1.5);
        else
            painter.drawPolyline(trace);
        if (channel.trigger == Trigger_Rising || channel.trigger == Trigger_Falling) {
            // The trigger level is marked by a small triangle on the right edge, at the height the
            // level maps to with this channel's scale and offset.
            const double y = map(QPointF(start, channel.level)).y();
            QPainterPath mark;
            mark.moveTo(area.right(), y);
            mark.lineTo(area.right() - 8, y - 5);
            mark.lineTo(area.right() - 8, y + 5);
            mark.closeSubpath();
            painter.fillPath(mark, channel.color);
        }
    }

    void drawTexts(QPainter& painter, const QRectF& area) const {
        const Private& d = *view_->d_;
        QFont font = painter.font();
        font.setPixelSize(11);
        painter.setFont(font);
        // One legend line per enabled channel, from the top left, with scales shown to at most
        // four significant digits.
        const int lineHeight = painter.fontMetrics().height();
        int y = static_cast<int>(area.top()) + 4;
        for (int index = 0; index < d.numChannels; ++index) {
            const Channel& channel = d.channels[index];
            if (!channel.enabled)
                continue;
            painter.setPen(channel.color);
            painter.drawText(QRect(static_cast<int>(area.left()) + 6, y, static_cast<int>(area.width()) - 12, lineHeight),
                             Qt::AlignLeft | Qt::AlignVCenter,
                             QStringLiteral("%1   y %2/div   x %3/div")
                                 .arg(view_->channelName(index))
                                 .arg(channel.yscale, 0, 'g', 4)
                                 .arg(channel.xscale, 0, 'g', 4));
            y += lineHeight;
        }
        if (!d.xAxisText.isEmpty()) {
            painter.setPen(QColor(190, 200, 210));
            // The axis text sits at the bottom right, inside the grid.
            painter.drawText(area.adjusted(6, 0, -6, -4).toRect(), Qt::AlignRight | Qt::AlignBottom, d.xAxisText);
        }
    }

    View* view_;
};

QVector<QColor> View::defaultColor() {
    // One colour per channel index; value() past the end of this list gives an invalid QColor.
    return {QColor(255, 230, 0),   QColor(0, 220, 255),   QColor(255, 80, 220),  QColor(80, 240, 80),
            QColor(255, 140, 0),   QColor(90, 150, 255),  QColor(255, 60, 60),   QColor(240, 240, 240),
            QColor(255, 170, 200), QColor(170, 255, 170), QColor(200, 160, 255), QColor(255, 220, 140),
            QColor(0, 200, 160),   QColor(255, 120, 120), QColor(170, 170, 170), QColor(200, 200, 0)};
}

View::View(QWidget* parent) : QWidget(parent), d_(std::make_unique<Private>()) {
    const QVector<QColor> colors = defaultColor();
    for (int channel = 0; channel < maxChannels; ++channel)
        d_->channels[channel].color = colors.value(channel);

    d_->screen = new Screen(this);
    d_->channelLabel = new QLabel(this);
    d_->channelBox = new QComboBox(this);
    d_->channelBox->setObjectName(QStringLiteral("channel"));
    d_->channelLabel->setBuddy(d_->channelBox);
    d_->enabledBox = new QCheckBox(this);
    d_->enabledBox->setObjectName(QStringLiteral("enabled"));
    d_->colorButton = new QToolButton(this);
    d_->colorButton->setObjectName(QStringLiteral("color"));
    d_->triggerLabel = new QLabel(this);
    d_->triggerBox = new QComboBox(this);
    d_->triggerBox->setObjectName(QStringLiteral("trigger"));
    // Three empty items whose indices are the Trigger_t values, so a combo index converts straight
    // to a trigger. translate fills in their text.
    d_->triggerBox->addItems({QString(), QString(), QString()});
    d_->triggerLabel->setBuddy(d_->triggerBox);
    const auto spinBox = [this](const char* name, double minimum, double maximum, int decimals, double step) {
        auto* box = new LabeledDoubleSpinBox(this);
        box->setObjectName(QString::fromLatin1(name));
        box->setDecimals(decimals);
        box->setRange(minimum, maximum);
        box->setSingleStep(step);
        return box;
    };
    // The scale boxes have a small positive minimum, so a division never has zero width.
    d_->levelBox = spinBox("triggerPosition", -1e9, 1e9, 3, 0.1);
    d_->xscaleBox = spinBox("xscale", 0.0001, 1e9, 4, 10);
    d_->yscaleBox = spinBox("yscale", 0.0001, 1e9, 4, 0.1);
    d_->yoffsetBox = spinBox("yoffset", -100, 100, 2, 0.5);

    auto* firstRow = new QHBoxLayout;
    firstRow->addWidget(d_->channelLabel);
    firstRow->addWidget(d_->channelBox, 1);
    firstRow->addWidget(d_->enabledBox);
    firstRow->addWidget(d_->colorButton);
    firstRow->addSpacing(12);
    firstRow->addWidget(d_->triggerLabel);
    firstRow->addWidget(d_->triggerBox, 1);
    auto* secondRow = new QHBoxLayout;
    for (auto* box : {d_->levelBox, d_->xscaleBox, d_->yscaleBox, d_->yoffsetBox})
        secondRow->addWidget(box, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(d_->screen, 1);
    layout->addLayout(firstRow);
    layout->addLayout(secondRow);

    // translate fills the labels and channel list, and showSettings loads the selected channel.
    // The connections are made only after this, so setting up emits no change signals.
    translate();
    showSettings();

    connect(d_->channelBox, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
        // A negative index means the box has no current item, and the selection is left alone.
        if (index >= 0) {
            d_->selected = index;
            showSettings();
        }
    });
    connect(d_->enabledBox, &QCheckBox::toggled, this, [this](bool enable) {
        // Each control edit writes to whichever channel is selected at that moment.
        d_->channels[d_->selected].enabled = enable;
        redraw();
        emit channelEnabled(d_->selected, enable);
    });
    connect(d_->colorButton, &QToolButton::clicked, this, [this] {
        const int channel = d_->selected;
        const QColor chosen = chooseColor(d_->channels[channel].color, this, tr("Colour of %1").arg(channelName(channel)));
        // An invalid result leaves the colour unchanged.
        if (!chosen.isValid())
            return;
        setColor(channel, chosen.rgb());
        // The signal carries 0xRRGGBB, with the alpha bits masked off.
        emit colorChanged(channel, chosen.rgb() & 0xFFFFFFu);
    });
    connect(d_->triggerBox, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
        d_->channels[d_->selected].trigger = static_cast<Trigger_t>(index);
        redraw();
        emit triggerChanged(d_->selected, index);
    });
    connect(d_->levelBox, &LabeledDoubleSpinBox::valueChanged, this, [this](double level) {
        d_->channels[d_->selected].level = level;
        redraw();
        emit triggerPositionChanged(d_->selected, level);
    });
    connect(d_->xscaleBox, &LabeledDoubleSpinBox::valueChanged, this, [this](double scale) {
        d_->channels[d_->selected].xscale = scale;
        redraw();
        emit xscaleChanged(d_->selected, scale);
    });
    connect(d_->yscaleBox, &LabeledDoubleSpinBox::valueChanged, this, [this](double scale) {
        d_->channels[d_->selected].yscale = scale;
        redraw();
        emit yscaleChanged(d_->selected, scale);
    });
    connect(d_->yoffsetBox, &LabeledDoubleSpinBox::valueChanged, this, [this](double offset) {
        d_->channels[d_->selected].yoffset = offset;
        redraw();
        emit yOffsetChanged(d_->selected, offset);
    });
    connect(&translation::Manager::singleton(), &translation::Manager::languageChanged, this, &View::translate);
}

View::~View() = default;

void View::setNumChannels(int count) {
    // Clamped to 0..maxChannels. refreshChannelList then pulls selected back into range and
    // reloads the controls.
    count = std::clamp(count, 0, static_cast<int>(maxChannels));
    if (count == d_->numChannels)
        return;
    d_->numChannels = count;
    refreshChannelList();
    redraw();
}

int View::numChannels() const { return d_->numChannels; }

void View::setChannelEnabled(int channel, bool enable) {
    // Code-side setters store the value without emitting signals. Only the selected channel's
    // controls show it, so only then does showSettings reload them, with signals blocked; points
    // are kept.
    if (!Private::valid(channel))
        return;
    d_->channels[channel].enabled = enable;
    if (channel == d_->selected)
        showSettings();
}

void View::setTrigger(int channel, Trigger_t trigger) {
    if (!Private::valid(channel))
        return;
    // Any value other than rising or falling is stored as free running.
    d_->channels[channel].trigger =
        trigger == Trigger_Rising || trigger == Trigger_Falling ? trigger : Trigger_Free;
    if (channel == d_->selected)
        showSettings();
}

void View::setTriggerPosition(int channel, double level) {
    if (!Private::valid(channel))
        return;
    d_->channels[channel].level = level;
    if (channel == d_->selected)
        showSettings();
}

void View::setXScale(int channel, double scale) {
    // !(scale > 0.0) also rejects NaN, keeping the divisions in drawChannel defined.
    if (!Private::valid(channel) || !(scale > 0.0))
        return;
    d_->channels[channel].xscale = scale;
    if (channel == d_->selected)
        showSettings();
}

void View::setYScale(int channel, double scale) {
    if (!Private::valid(channel) || !(scale > 0.0))
        return;
    d_->channels[channel].yscale = scale;
    if (channel == d_->selected)
        showSettings();
}

void View::setYOffset(int channel, double offset) {
    if (!Private::valid(channel))
        return;
    d_->channels[channel].yoffset = offset;
    if (channel == d_->selected)
        showSettings();
}

void View::setColor(int channel, unsigned int rgb) {
    if (!Private::valid(channel))
        return;
    // Alpha is forced to 255; refreshChannelList redraws the swatches in the list and on the
    // button.
    d_->channels[channel].color = QColor(QRgb(rgb | 0xFF000000u));
    refreshChannelList();
}

void View::setChannelName(int channel, const QString& name) {
    if (!Private::valid(channel))
        return;
    // An empty name brings back the default "Channel n".
    d_->channels[channel].name = name;
    refreshChannelList();
}

void View::setXAxisText(const QString& text) {
    d_->xAxisText = text;
    d_->screen->update();
}

// Channels outside the array report the Channel defaults.
bool View::isChannelEnabled(int channel) const { return Private::valid(channel) ? d_->channels[channel].enabled : true; }

Trigger_t View::trigger(int channel) const {
    return Private::valid(channel) ? d_->channels[channel].trigger : Trigger_Free;
}

double View::triggerPosition(int channel) const { return Private::valid(channel) ? d_->channels[channel].level : 0.0; }
double View::xScale(int channel) const { return Private::valid(channel) ? d_->channels[channel].xscale : 100.0; }
double View::yScale(int channel) const { return Private::valid(channel) ? d_->channels[channel].yscale : 1.0; }
double View::yOffset(int channel) const { return Private::valid(channel) ? d_->channels[channel].yoffset : 0.0; }

QColor View::color(int channel) const {
    return Private::valid(channel) ? d_->channels[channel].color : defaultColor().value(channel);
}

QString View::channelName(int channel) const {
    if (Private::valid(channel) && !d_->channels[channel].name.isEmpty())
        return d_->channels[channel].name;
    // Numbered from 1 for display, so channel 0 reads "Channel 1".
    return tr("Channel %1").arg(channel + 1);
}

QString View::xAxisText() const { return d_->xAxisText; }

void View::addPoint(int channel, double x, double y) {
    // Non-finite samples are dropped.
    if (!Private::valid(channel) || !std::isfinite(x) || !std::isfinite(y))
        return;
    auto& points = d_->channels[channel].points;
    // An x smaller than the last starts a new series; this keeps the points sorted for
    // drawChannel's binary searches.
    if (!points.empty() && x < points.back().x())
        points.clear();
    points.emplace_back(x, y);
    // Past maxPointsPerChannel the oldest point goes. Nothing is repainted here; callers use
    // redraw after adding.
    if (points.size() > static_cast<std::size_t>(maxPointsPerChannel))
        points.pop_front();
}

void View::clear() {
    for (Channel& channel : d_->channels)
        channel.points.clear();
    redraw();
}

void View::redraw() { d_->screen->update(); }

int View::pointCount(int channel) const {
    return Private::valid(channel) ? static_cast<int>(d_->channels[channel].points.size()) : 0;
}

double View::sweepStart(int channel) const {
    // Recomputed on every call from the current points and trigger, so the sweep moves as points
    // arrive.
    return Private::valid(channel) ? sweepStartOf(d_->channels[channel], d_->width(channel)) : 0.0;
}

QVector<QPointF> View::sweep(int channel) const {
    QVector<QPointF> shown;
    // Unlike the getters, this returns nothing for channels that are unlisted or hidden. The range
    // is inclusive at both ends and has no extra point beyond each end, unlike the drawn trace.
    if (!Private::valid(channel) || channel >= d_->numChannels || !d_->channels[channel].enabled)
        return shown;
    const double start = sweepStart(channel);
    const double end = start + d_->width(channel);
    for (const QPointF& point : d_->channels[channel].points)
        if (point.x() >= start && point.x() <= end)
            shown << point;
    return shown;
}

void View::selectChannel(int channel) {
    if (d_->numChannels == 0)
        return;
    // Clamped to the listed channels. The combo box's handler then sets selected and reloads the
    // controls, but only if the index actually changes.
    d_->channelBox->setCurrentIndex(std::clamp(channel, 0, d_->numChannels - 1));
}

int View::selectedChannel() const { return d_->selected; }

void View::translate() {
    d_->channelLabel->setText(tr("Channel") + QLatin1Char(':'));
    d_->enabledBox->setText(tr("Show"));
    d_->colorButton->setToolTip(tr("Colour"));
    d_->triggerLabel->setText(tr("Trigger") + QLatin1Char(':'));
    {
        // Items are renamed in place, keeping the current trigger index; the blocker keeps the
        // trigger handler out of it.
        const QSignalBlocker blocker(d_->triggerBox);
        d_->triggerBox->setItemText(Trigger_Free, tr("Free running"));
        d_->triggerBox->setItemText(Trigger_Rising, tr("Rising edge"));
        d_->triggerBox->setItemText(Trigger_Falling, tr("Falling edge"));
    }
    d_->levelBox->setLabelText(tr("Level"));
    d_->xscaleBox->setLabelText(tr("x/div"));
    d_->yscaleBox->setLabelText(tr("y/div"));
    d_->yoffsetBox->setLabelText(tr("Offset"));
    // Rebuilding the list lets the default channel names follow the language.
    refreshChannelList();
}

void View::showSettings() {
    // With no channel listed every control is disabled, though the selected channel's values are
    // still loaded.
    const bool any = d_->numChannels > 0;
    for (QWidget* control : std::initializer_list<QWidget*>{d_->channelBox, d_->enabledBox, d_->colorButton,
                                                            d_->triggerBox, d_->levelBox, d_->xscaleBox,
                                                            d_->yscaleBox, d_->yoffsetBox})
        control->setEnabled(any);
    const Channel& channel = d_->channels[d_->selected];
    // The blockers make loading values into the controls look like no user edit, so no change
    // signal fires and nothing is written back to the channel.
    const QSignalBlocker enabled(d_->enabledBox);
    const QSignalBlocker trigger(d_->triggerBox);
    const QSignalBlocker level(d_->levelBox);
    const QSignalBlocker xscale(d_->xscaleBox);
    const QSignalBlocker yscale(d_->yscaleBox);
    const QSignalBlocker yoffset(d_->yoffsetBox);
    d_->enabledBox->setChecked(channel.enabled);
    d_->colorButton->setIcon(swatch(channel.color));
    d_->triggerBox->setCurrentIndex(channel.trigger);
    d_->levelBox->setValue(channel.level);
    d_->xscaleBox->setValue(channel.xscale);
    d_->yscaleBox->setValue(channel.yscale);
    d_->yoffsetBox->setValue(channel.yoffset);
    redraw();
}

void View::refreshChannelList() {
    {
        // The box is rebuilt with signals blocked, so clearing it does not reach the handler;
        // selected is then clamped and re-selected by hand.
        const QSignalBlocker blocker(d_->channelBox);
        d_->channelBox->clear();
        for (int channel = 0; channel < d_->numChannels; ++channel)
            d_->channelBox->addItem(swatch(d_->channels[channel].color), channelName(channel));
        if (d_->numChannels > 0) {
            d_->selected = std::min(d_->selected, d_->numChannels - 1);
            d_->channelBox->setCurrentIndex(d_->selected);
        }
    }
    // showSettings runs even with no channels, disabling the controls.
    showSettings();
}

} // namespace scope
} // namespace qt
} // namespace orvek
