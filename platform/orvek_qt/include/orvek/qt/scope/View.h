#pragma once

#include <QColor>
#include <QPointF>
#include <QString>
#include <QVector>
#include <QWidget>

#include <memory>

namespace orvek {
namespace qt {
namespace scope {

/// How a channel's sweep starts.
///  - Trigger_Free: the sweep ends at the channel's newest point (the trace rolls; before a screen
///    width has arrived it starts at the first point).
///  - Trigger_Rising, Trigger_Falling: the sweep starts where the signal last crossed the channel's
///    trigger level upwards (downwards) and a whole screen width has arrived since, so a periodic
///    signal stands still; until such a crossing exists the sweep starts at the newest crossing, and
///    without any crossing the channel runs free.
enum Trigger_t { Trigger_Free = 0, Trigger_Rising = 1, Trigger_Falling = 2 };

/// An oscilloscope: a screen of 10 by 8 divisions on which up to 16 channels draw the points given
/// to them, and below it the settings of one chosen channel, which the user changes there.
///
/// Each channel has its own settings: shown or not (enabled), colour, trigger mode and level
/// ("trigger position", in the channel's y units), x scale (x units per division), y scale (y units
/// per division) and y offset (in divisions: where the channel's zero line lies above the screen's
/// centre line), and a name. Of the 16 channels the first numChannels() are in use; the others are
/// neither drawn nor offered in the settings.
///
/// Points arrive one by one through addPoint, as (x, y) in the channel's units; x is expected to
/// grow (a time). A point whose x lies before the channel's newest point starts the channel anew
/// (a new run), and a channel keeps at most maxPointsPerChannel points, dropping its oldest ones.
/// Points and settings given from code are shown at the next redraw; nothing given from code is
/// announced. The signals announce the user's changes in the settings panel only, each with the
/// channel it concerns.
///
/// Texts of its own (channel names until they are set, labels, trigger modes) are translated in the
/// context "orvek::qt::scope::View" and follow the language.
class View : public QWidget {
    Q_OBJECT

public:
    static constexpr int maxChannels = 16;
    static constexpr int horizontalDivisions = 10;
    static constexpr int verticalDivisions = 8;
    static constexpr int maxPointsPerChannel = 20000;

    explicit View(QWidget* parent = nullptr);
    ~View() override;

    /// The colours the channels start with, one per channel (16).
    static QVector<QColor> defaultColor();

    /// Puts the first `count` channels in use (clamped to 0 to 16).
    void setNumChannels(int count);
    int numChannels() const;

    // The settings of one channel; a channel outside 0 to 15 is ignored (reads give the defaults).
    void setChannelEnabled(int channel, bool enable);
    void setTrigger(int channel, Trigger_t trigger);
    void setTriggerPosition(int channel, double level);
    /// X units per division; a scale that is not positive is ignored.
    void setXScale(int channel, double scale);
    /// Y units per division; a scale that is not positive is ignored.
    void setYScale(int channel, double scale);
    void setYOffset(int channel, double offset);
    /// The colour as an RGB value (0xRRGGBB; the top byte is ignored).
    void setColor(int channel, unsigned int rgb);
    /// The channel's name in the settings and on the screen; an empty name gives back the default
    /// "Channel <number>".
    void setChannelName(int channel, const QString& name);
    /// The title of the horizontal axis, shown under the screen's right end.
    void setXAxisText(const QString& text);

    bool isChannelEnabled(int channel) const;
    Trigger_t trigger(int channel) const;
    double triggerPosition(int channel) const;
    double xScale(int channel) const;
    double yScale(int channel) const;
    double yOffset(int channel) const;
    QColor color(int channel) const;
    QString channelName(int channel) const;
    QString xAxisText() const;

    /// Adds a point to the channel (outside 0 to 15, or with a coordinate that is no finite number: ignored); shown at
    /// the next redraw.
    void addPoint(int channel, double x, double y);
    /// Forgets the points of every channel.
    void clear();
    /// Draws the screen anew with the points and settings given so far.
    void redraw();

    /// The number of points the channel holds.
    int pointCount(int channel) const;
    /// The x at which the channel's sweep begins at the left edge of the screen (see Trigger_t).
    double sweepStart(int channel) const;
    /// The channel's points on the screen (x from sweepStart to one screen width further), oldest
    /// first; empty for a channel that is not in use or not enabled.
    QVector<QPointF> sweep(int channel) const;

    /// Shows the settings of the channel in the panel (clamped to the channels in use).
    void selectChannel(int channel);
    int selectedChannel() const;

signals:
    void triggerChanged(int channel, int trigger);
    void channelEnabled(int channel, bool enable);
    void xscaleChanged(int channel, qreal scale);
    void yscaleChanged(int channel, qreal scale);
    void colorChanged(int channel, quint32 color);
    void yOffsetChanged(int channel, qreal yoffset);
    void triggerPositionChanged(int channel, qreal triggerPosition);

private:
    class Screen;
    struct Private;

    void translate();
    void showSettings();
    void refreshChannelList();

    std::unique_ptr<Private> d_;
};

} // namespace scope
} // namespace qt
} // namespace orvek
