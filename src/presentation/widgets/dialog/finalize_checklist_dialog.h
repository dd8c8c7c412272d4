#pragma once

#include "presentation/widgets/dialog/quarv_dialog.h"

#include <QList>
#include <QPair>
#include <QSizeF>
#include <QString>
#include <QTransform>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QLabel;

#include <functional>
#include <optional>

namespace qv {

// One line of an order to confirm before it is finalized.
struct FinalizeChecklistEntry {
    QString title;   // "1. Cobre"
    QString detail;  // "Quantidade: 12 kg · Valor unitário: R$ 40,00"
    std::optional<QString> id;
    // The line's content when it was ticked; an unchanged line starts ticked next time.
    std::optional<QString> fingerprint;

    bool operator==(const FinalizeChecklistEntry &other) const = default;
};

// Entry id → fingerprint of the ticked entries, in the order they were ticked.
using FinalizeChecklistProgress = QList<QPair<QString, QString>>;

struct FinalizeChecklistOptions {
    bool allowRecheckAll = false;
    std::optional<FinalizeChecklistProgress> initialCheckedByEntryId;
    std::function<void(const FinalizeChecklistProgress &)> onProgressChanged;
};

// Shows the entries on a wheel; each must be ticked in order, the next one only
// 2 s after it became next. Completes with true only when the confirm button
// was pressed; at once with true for an empty list.
QCoro::Task<bool> showFinalizeChecklistDialog(QString confirmLabel, QWidget *context, QString instructions,
                                              QList<FinalizeChecklistEntry> entries, QString subject,
                                              FinalizeChecklistOptions options = {});

// The read-only list of the entries with the order's total; a short note when
// there is nothing to list.
QCoro::Task<> showOrderItemsConsultDialog(QWidget *context, QList<FinalizeChecklistEntry> entries,
                                          QString orderLabel, QString total);

// The progress of one opening of the checklist, without any widget.
class FinalizeChecklistState {
public:
    enum class ToggleOutcome { ignored, ticked, unticked, stillLocked };
    enum class CountdownStep { stopped, counting, unlocked };

    explicit FinalizeChecklistState(int count = 0);
    // Entries whose id maps to their exact fingerprint start ticked, by position.
    static FinalizeChecklistState resumed(const QList<FinalizeChecklistEntry> &entries,
                                          const std::optional<FinalizeChecklistProgress> &initial);

    int count() const { return m_count; }
    const QList<int> &ticked() const { return m_ticked; }
    bool isTicked(int index) const { return m_ticked.contains(index); }
    bool isUnlocked(int index) const { return m_unlocked.contains(index); }
    std::optional<int> countdown(int index) const;
    int resumedCount() const { return m_resumed; }

    // The smallest position not ticked.
    std::optional<int> next() const;
    bool allTicked() const;
    bool canToggle(int index) const;
    bool canMark(int index) const;
    // Seconds shown on the next entry's button (2 until counting starts).
    int countdownSeconds(int index) const;
    // The entry the dialog is about: the wheel's centred one when known and in range, else next, else the last.
    int focus(std::optional<int> centred) const;

    // Ticks or unticks; when next moves, every release and countdown of another
    // entry is forgotten, so an entry that becomes next again waits its full 2 s.
    ToggleOutcome toggle(int index);
    // Forgets every tick, release and countdown.
    void recheckAll();
    // Starts the 2 s release of the next entry. Answers the countdown's
    // generation, or nothing when the entry is not next, released or counting already.
    std::optional<quint64> startCountdown(int index);
    // One second of a release has passed. A step of another generation (a
    // countdown that was cleared or started again since) stops and changes nothing.
    CountdownStep countdownStep(int index, quint64 generation);

    FinalizeChecklistProgress progress(const QList<FinalizeChecklistEntry> &entries) const;

private:
    struct Countdown {
        int index = 0;
        int seconds = 0;
        quint64 generation = 0;
    };
    void keepReleaseOfNextOnly();

    int m_count = 0;
    QList<int> m_ticked;
    QList<int> m_unlocked;
    QList<Countdown> m_countdown;
    quint64 m_generation = 0;
    int m_resumed = 0;
};

// What one row of the checklist wheel shows.
struct FinalizeChecklistRowView {
    enum class Trailing { checkIcon, markButton, emptyCircle };
    int index = 0;
    bool checked = false;
    bool isNextRequired = false;
    bool canToggle = false;
    bool canMark = false;
    int countdownSeconds = 2;
    bool isFocus = false;
    QString title;
    QString subtitle;
    Trailing trailing = Trailing::emptyCircle;
    QString buttonText;  // "Marcar" or the seconds left
    bool buttonEnabled = false;
};
FinalizeChecklistRowView finalizeChecklistRowView(const FinalizeChecklistState &state,
                                                  const FinalizeChecklistEntry &entry, int index, int focus);

// The dialog's sizes for a window.
int finalizeChecklistDialogWidth(int screenWidth);
double finalizeChecklistContentMaxHeight(int screenHeight, int verticalSafeInsets);
double finalizeChecklistWheelHeight(double contentHeight);

// How a row of the checklist wheel is placed: its angle on the cylinder, the
// transform from row coordinates (origin at the row's centre) to the wheel's,
// and whether it faces the viewer at all.
struct ChecklistWheelPlacement {
    bool visible = false;
    double angle = 0;
    QTransform transform;
};
ChecklistWheelPlacement checklistWheelPlacement(double offsetRows, QSizeF viewport);

class FinalizeChecklistWheel;
class QuarvDialogPrimaryButton;
class QuarvDialogSecondaryButton;

// The content of the checklist dialog: header texts, progress and the wheel
// of entries, and the action buttons.
class FinalizeChecklistView : public QuarvDialogFrame, public QuarvScreenAdaptive {
    Q_OBJECT
public:
    FinalizeChecklistView(QString confirmLabel, QString instructions, QList<FinalizeChecklistEntry> entries,
                          QString subject, FinalizeChecklistOptions options, QWidget *parent = nullptr);
    ~FinalizeChecklistView() override;

    const FinalizeChecklistState &state() const { return m_state; }
    FinalizeChecklistRowView rowView(int index) const;
    FinalizeChecklistWheel *wheel() const { return m_wheel; }
    // The entry the dialog is about now.
    int focusIndex() const;

    void toggleChecklistItem(int index);
    void conferirNovamente();

    void adaptToScreen(const QuarvScreenMetrics &metrics) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();
    void scheduleDelayedMarkUnlock(int index);
    QCoro::Task<> runCountdown(int index, quint64 generation);
    void focusItem(int index);
    void emitProgress();
    void finish(bool confirmed);

    QString m_confirmLabel;
    QList<FinalizeChecklistEntry> m_entries;
    FinalizeChecklistOptions m_options;
    FinalizeChecklistState m_state;

    QLabel *m_resumedLabel = nullptr;
    QLabel *m_countLabel = nullptr;
    class ChecklistProgressBar *m_progressBar = nullptr;
    FinalizeChecklistWheel *m_wheel = nullptr;
    QuarvDialogSecondaryButton *m_cancel = nullptr;
    QuarvDialogSecondaryButton *m_recheck = nullptr;
    QuarvDialogPrimaryButton *m_confirm = nullptr;
    bool m_jumpQueued = false;
};

// The wheel of checklist rows: painted on a cylinder, moved only by the dialog.
class FinalizeChecklistWheel : public QWidget {
    Q_OBJECT
public:
    explicit FinalizeChecklistWheel(QWidget *parent = nullptr);
    ~FinalizeChecklistWheel() override;

    static constexpr double kRowHeight = 126;

    void setRows(QList<FinalizeChecklistRowView> rows);
    const QList<FinalizeChecklistRowView> &rows() const { return m_rows; }
    double position() const { return m_position; }
    int centredIndex() const;
    // Moves to an entry over 340 ms.
    void animateTo(int index);
    // Puts the entry in the middle at once.
    void jumpTo(int index);
    bool isAnimating() const;
    // Where the middle of row i is drawn, or nothing when it is not shown.
    std::optional<QPointF> rowCenter(int index) const;
    // The front-most row under the point.
    std::optional<int> rowAt(QPointF point) const;

Q_SIGNALS:
    void rowClicked(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    struct Placed {
        int index;
        QTransform transform;
        double depth;
    };
    QList<Placed> placedRows() const;
    double tickedProgress(int index) const;
    void paintRow(class QPainter &painter, const FinalizeChecklistRowView &row) const;

    QList<FinalizeChecklistRowView> m_rows;
    double m_position = 0;
    class FrameAnimation *m_anim = nullptr;
    double m_animFrom = 0;
    double m_animTo = 0;
    // Per row: the ticked look 0..1 and where its 280 ms change started from.
    class FrameAnimation *m_tickAnim = nullptr;
    QList<double> m_tickFrom;
    QList<double> m_tickTo;
};

}  // namespace qv
