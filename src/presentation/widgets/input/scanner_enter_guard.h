#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QKeyEvent;
class QLineEdit;

namespace qv {

// Tells the Enter a barcode reader types after its code from an Enter typed by
// a person. It watches every key of the application (never consuming one);
// when at least five characters came in at reader speed (at most 80 ms apart)
// before an Enter, or the text looks like a reader's payload, submit actions
// wrapped in runIfHumanEnter do not run for the next 600 ms, and the focused
// field gets back the text it had before the burst (or is cleared when it
// holds reader text).
//
// One guard per run: an entry of the state container's root, attached by the
// application root.
class ScannerEnterGuard : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kGapMs = 80;
    static constexpr qint64 kWindowMs = 4000;
    static constexpr qint64 kBlockMs = 600;

    ScannerEnterGuard();
    ~ScannerEnterGuard() override;

    static ScannerEnterGuard &instance();

    // (Re)registers the key watcher on the application, once.
    static void ensureAttached();
    // Removes the watcher and resets; nothing when not attached.
    static void detach();
    static bool isAttached();
    // Runs the action at once unless a reader's Enter was marked less than
    // 600 ms ago; then the action is dropped and the focused field cleaned.
    static void runIfHumanEnter(const std::function<void()> &action);

    // Marks the current Enter as a reader's: opens the block window, cleans the
    // focused field and resets.
    void marcarEnterDeLeitor();
    void reset();
    void limparCampoFocadoSePoluido();
    bool deveIgnorarSubmitEnter() const;

    // The checks behind the detection, for the wedge detector as well.
    static bool parecePayloadLeitor(const QString &text);
    static bool campoPoluido(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void attach();
    void detachSelf();
    void onKeyEvent(QKeyEvent *event);
    void aoEnter();
    static QLineEdit *editableFocado();

    bool m_attached = false;
    QString m_buffer;
    std::optional<qint64> m_firstKeyMs;
    std::optional<qint64> m_lastKeyMs;
    bool m_burst = false;
    std::optional<QString> m_savedFieldText;
    std::optional<qint64> m_blockUntilMs;
    // A key event the application hands on to the parents of a widget that
    // ignored it is seen once.
    const QEvent *m_lastEvent = nullptr;
    QPointer<QObject> m_lastReceiver;
};

}  // namespace qv
