/*
 * Speaks text through the platform's speech engine and keeps the one reading state the program
 * shares. The section readers build their text and pass it to falar, which cleans it, stops the
 * reading under way and waits for SpeechEngine::speak. parar marks the stop as requested before it
 * ends the engine's process, so falar can tell a wanted end from a failure. The generation number
 * keeps a replaced reading from changing the state of its successor.
 */
#include "services/termo_digital/termo_speech.h"

#include "core/errors/user_facing_exception.h"
#include "core/state/app_scope.h"
#include "services/termo_digital/termo_speech_text.h"

#ifdef Q_OS_WIN
#include "services/termo_digital/termo_speech_engine_win.h"
#endif

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <qcoro/qcoroprocess.h>
#include <qcoro/qcorosignal.h>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

// One reading at a time for the whole program.
struct TermoSpeechState {
    bool falando = false;
    // Set by parar and cleared by falar when a reading starts; while it is set, a failed outcome
    // is not reported as an error.
    bool pararSolicitado = false;
    bool preparado = false;
    std::optional<QString> ultimaFalha;
    // Grows with every reading started, so the end of a reading that another
    // replaced touches nothing.
    quint64 generation = 0;
};

TermoSpeechState &speechState() {
    // A function-level static lives until the program ends, so falar can hold the reference across
    // its waits.
    static TermoSpeechState s;
    return s;
}

}  // namespace

SpeechEngine &SpeechEngine::instance() { return AppScope::root().get<SpeechEngine>(); }

std::shared_ptr<SpeechEngine> SpeechEngine::createDefault(AppScope &) {
#ifdef Q_OS_WIN
    return makeWindowsSpeechEngine();
#else
    return std::make_shared<EspeakSpeechEngine>();
#endif
}

EspeakSpeechEngine::EspeakSpeechEngine(QString program, QStringList outputArguments)
    : m_program(std::move(program)), m_outputArguments(std::move(outputArguments)) {}

EspeakSpeechEngine::~EspeakSpeechEngine() { stop(); }

// Runs one espeak-ng process and completes when it exits. The process belongs to this coroutine,
// and m_current only points to it so that stop can reach it; that is why the pointer is cleared
// before the coroutine returns.
QCoro::Task<SpeechOutcome> EspeakSpeechEngine::speak(QString text) {
    // A program with a slash is taken as a path, a bare name is searched for in PATH.
    const QString program = m_program.contains(u'/') ? m_program : QStandardPaths::findExecutable(m_program);
    if (program.isEmpty() || !QFileInfo(program).isExecutable()) {
        co_return SpeechOutcome{false, u"espeak-ng nao encontrado. Instale o pacote espeak-ng."_s};
    }
    auto process = std::make_unique<QProcess>();
    QProcess *raw = process.get();
    m_current = raw;
    // Brazilian voice, a little slower than the default.
    QStringList arguments{u"-v"_s, u"pt-br"_s, u"-s"_s, u"150"_s};
    arguments += m_outputArguments;
    arguments.append(u"--stdin"_s);
    raw->setProgram(program);
    raw->setArguments(arguments);
    raw->start(QIODevice::ReadWrite);
    auto starting = qCoro(*raw).waitForStarted(std::chrono::seconds(10));
    const bool started = co_await std::move(starting);
    if (!started) {
        const QString reason = raw->errorString();
        // A newer reading may have put its own process here meanwhile; that one must stay
        // reachable for stop.
        if (m_current == raw) {
            m_current = nullptr;
        }
        co_return SpeechOutcome{false, u"Falha ao iniciar o espeak-ng: "_s + reason};
    }
    raw->write(text.toUtf8());
    // Closing the channel gives espeak-ng the end of its input; without it the process would go on
    // waiting for more text.
    raw->closeWriteChannel();
    // A process that has already ended will not emit finished again, so waiting for it then would
    // never complete.
    if (raw->state() != QProcess::NotRunning) {
        auto finishing = qCoro(raw, &QProcess::finished);
        co_await std::move(finishing);
    }
    if (m_current == raw) {
        m_current = nullptr;
    }
    const int code = raw->exitCode();
    // A process killed by stop also ends up here as failed; falar sorts that out through
    // pararSolicitado.
    if (raw->exitStatus() != QProcess::NormalExit || code != 0) {
        QString failure = QString::fromUtf8(raw->readAllStandardError()).trimmed();
        if (failure.isEmpty()) {
            failure = u"espeak-ng exit="_s + QString::number(code);
        }
        co_return SpeechOutcome{false, failure};
    }
    co_return SpeechOutcome{};
}

void EspeakSpeechEngine::stop() {
    QProcess *current = m_current;
    m_current = nullptr;
    if (current && current->state() != QProcess::NotRunning) {
        current->kill();
    }
}

QCoro::Task<> TermoSpeech::falar(QString text) {
    preparar();
    const QString cleaned = termo_speech_text::limparParaFala(text).trimmed();
    TermoSpeechState &s = speechState();
    // Text with nothing to speak is noted as the last failure but does not throw, and it leaves a
    // reading under way alone because parar comes later.
    if (cleaned.isEmpty()) {
        s.ultimaFalha = kTextoVazio;
        co_return;
    }
    parar();
    s.falando = true;
    s.ultimaFalha.reset();
    // Must follow parar, which has just set the flag; left set, it would hide a real failure of
    // this reading.
    s.pararSolicitado = false;
    const quint64 mine = ++s.generation;
    SpeechOutcome outcome;
    try {
        auto speaking = SpeechEngine::instance().speak(cleaned);
        outcome = co_await std::move(speaking);
    } catch (const std::exception &e) {
        outcome = SpeechOutcome{false, QString::fromUtf8(e.what())};
    }
    if (s.generation != mine) {
        // Another reading took over; it owns the state now.
        co_return;
    }
    s.falando = false;
    if (!outcome.ok && !s.pararSolicitado) {
        s.ultimaFalha = outcome.failure;
        throw UserFacingException(outcome.failure);
    }
}

void TermoSpeech::parar() {
    TermoSpeechState &s = speechState();
    s.pararSolicitado = true;
    // An engine that fails to stop does not keep falando set or disturb the caller.
    try {
        SpeechEngine::instance().stop();
    } catch (...) {
    }
    s.falando = false;
}

void TermoSpeech::preparar() { speechState().preparado = true; }

// The text is built before the task is returned, so the reading does not need the payload
// afterwards. The three readers below work the same way.
QCoro::Task<> TermoSpeech::lerDados(TermoDigitalPayload payload) {
    return falar(termo_speech_text::secaoDadosCliente(payload));
}

QCoro::Task<> TermoSpeech::lerMateriais(TermoDigitalPayload payload) {
    return falar(termo_speech_text::secaoMateriais(payload));
}

QCoro::Task<> TermoSpeech::lerTermo(TermoDigitalPayload payload) {
    return falar(termo_speech_text::secaoTermo(payload));
}

QCoro::Task<> TermoSpeech::lerTudoEmSequencia(TermoDigitalPayload payload) {
    return falar(termo_speech_text::tudoEmSequencia(payload));
}

bool TermoSpeech::falando() { return speechState().falando; }

std::optional<QString> TermoSpeech::ultimaFalha() { return speechState().ultimaFalha; }

bool TermoSpeech::preparado() { return speechState().preparado; }

}  // namespace qv
