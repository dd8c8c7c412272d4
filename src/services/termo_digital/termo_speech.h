#pragma once

// Reads a digital term aloud on this computer, one reading at a time for the
// whole program: the client's data, the materials, the term text, or all
// three in sequence. The speaking itself is the platform's (Windows speech
// through a generated PowerShell script; espeak-ng elsewhere), behind
// SpeechEngine so tests put a fake in its place.
#include "domain/entities/termo_digital.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QProcess;

namespace qv {

class AppScope;

// How one reading by the platform ended.
struct SpeechOutcome {
    bool ok = true;
    QString failure;  // when not ok: what the engine reported
};

// The platform's speech. `speak` completes when the audio has been played,
// the reading was stopped, or it failed; `stop` ends the reading under way
// at once (a stopped reading may then complete as failed: the caller knows
// it asked).
class SpeechEngine {
public:
    virtual ~SpeechEngine() = default;
    virtual QCoro::Task<SpeechOutcome> speak(QString text) = 0;
    virtual void stop() = 0;

    static SpeechEngine &instance();
    static std::shared_ptr<SpeechEngine> createDefault(AppScope &scope);
};

// espeak-ng started directly with a fixed argument list; the text goes in on
// its standard input, never on the command line. `outputArguments` replace
// playing on the audio device (e.g. "-w", a file) for checks.
class EspeakSpeechEngine final : public SpeechEngine {
public:
    explicit EspeakSpeechEngine(QString program = QStringLiteral("espeak-ng"), QStringList outputArguments = {});
    ~EspeakSpeechEngine() override;
    QCoro::Task<SpeechOutcome> speak(QString text) override;
    void stop() override;

private:
    QString m_program;
    QStringList m_outputArguments;
    QProcess *m_current = nullptr;
};

class TermoSpeech {
public:
    static inline const QString kTextoVazio = QStringLiteral("Texto vazio apos limpeza");

    // Cleans and speaks the text; completes when it has been spoken, stopped,
    // or failed, and fails (UserFacingException) with the reading's failure. A
    // reading under way is stopped first.
    static QCoro::Task<> falar(QString text);
    static void parar();
    static void preparar();

    static QCoro::Task<> lerDados(TermoDigitalPayload payload);
    static QCoro::Task<> lerMateriais(TermoDigitalPayload payload);
    static QCoro::Task<> lerTermo(TermoDigitalPayload payload);
    static QCoro::Task<> lerTudoEmSequencia(TermoDigitalPayload payload);

    static bool falando();
    // The last reading's failure; none after a clean start.
    static std::optional<QString> ultimaFalha();
    static bool preparado();
};

}  // namespace qv
