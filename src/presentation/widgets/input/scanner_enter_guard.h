#pragma once

#include <QObject>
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
// wrapped in runIfHumanEnter do not run for the next 600 ms.
//
// Keys are timed by the moment they were typed (the event's own timestamp),
// not by when the event loop gets to them, and each key press is counted once:
// at its delivery to the widget that holds the keyboard, not again at the
// window before it nor at the parents an ignored key is handed on to.
//
// After a reader's Enter only a field registered with registerField (one whose
// submit is wrapped in runIfHumanEnter) gets back the text it had before the
// burst, or is cleared when it holds reader text. Every other field keeps what
// was typed into it (a password, a search, a code field that wants the
// reader's text), and a password field is never touched.
//
// One guard per run: an entry of the state container's root, attached by the
// application root. It installs no filter of its own: the application's one
// key hook (AppKeyHook) hands it every key press before the wedge detector.
class ScannerEnterGuard : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kGapMs = 80;
    static constexpr qint64 kWindowMs = 4000;
    static constexpr qint64 kBlockMs = 600;

    ScannerEnterGuard();
    ~ScannerEnterGuard() override;

    static ScannerEnterGuard &instance();

    // Has the application's key hook hand this guard every key press.
    static void ensureAttached();
    // Stops watching keys and resets; nothing when not attached.
    static void detach();
    static bool isAttached();
    // Runs the action at once unless a reader's Enter was marked less than
    // 600 ms ago; then the action is dropped and the focused field cleaned.
    static void runIfHumanEnter(const std::function<void()> &action);
    // A field whose Enter runs its submit through runIfHumanEnter: the only
    // kind of field the guard restores or clears. The mark lives on the field.
    static void registerField(QLineEdit *field);
    static bool isRegisteredField(const QLineEdit *field);

    // Marks the current Enter as a reader's: opens the block window, cleans the
    // focused field and resets.
    void marcarEnterDeLeitor();
    void reset();
    void limparCampoFocadoSePoluido();
    bool deveIgnorarSubmitEnter() const;

    // The checks behind the detection, for the wedge detector as well.
    static bool parecePayloadLeitor(const QString &text);
    static bool campoPoluido(const QString &text);

    // One key press, counted once (see isCountedDelivery).
    void onKeyEvent(QKeyEvent *event);
    // Whether this delivery of a key event is the one to count.
    static bool isCountedDelivery(const QObject *watched);
    // When the key was typed, in ms: the event's timestamp, or the clock's time
    // for a synthesized event that carries none. Every reader detector of the
    // program times keys by this, never by when the event loop gets to them.
    static qint64 keyTime(const QKeyEvent *event);

private:
    void attach();
    void detachSelf();
    void aoEnter(qint64 now);
    // The focused editable field, when it is one the guard may restore or clear.
    static QLineEdit *editableFocado();

    bool m_attached = false;
    QString m_buffer;
    std::optional<qint64> m_firstKeyMs;
    std::optional<qint64> m_lastKeyMs;
    bool m_burst = false;
    std::optional<QString> m_savedFieldText;
    std::optional<qint64> m_blockUntilMs;
};

}  // namespace qv
