// Windows speech: the text is written to a UTF-8 file, and a generated
// PowerShell script reads it, renders it with System.Speech into a WAV file
// and plays that file with the system sound player. The script holds only the
// two file paths, as single-quoted literals; the text never enters it. The
// host is started directly (no command shell) by its full path.
#include "services/termo_digital/termo_speech_engine_win.h"

#ifdef Q_OS_WIN

#include "services/update/update_installer.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSaveFile>

#include <qcoro/qcoroprocess.h>
#include <qcoro/qcorosignal.h>

#include <windows.h>

namespace qv {
namespace {

using namespace Qt::StringLiterals;

// Quotes a text for PowerShell, where a single-quoted string expands nothing and a quote inside is
// doubled: C:\it's becomes 'C:\it''s'.
QString psLiteral(const QString &text) {
    QString escaped = text;
    escaped.replace(u"'"_s, u"''"_s);
    return u"'"_s + escaped + u"'"_s;
}

// Builds the script that speak runs. With ErrorActionPreference on Stop, an error ends the script
// with a non-zero exit code, which speak turns into a failed outcome. The first installed voice
// with a pt culture is chosen, else the default voice stays. The WAV file must exist and hold at
// least 44 bytes before it is played. PlaySync returns only when the sound has ended, so the end
// of the process marks the end of the reading.
QString scriptFor(const QString &textPath, const QString &wavPath) {
    QStringList lines{
        u"$ErrorActionPreference = 'Stop'"_s,
        u"$textPath = "_s + psLiteral(QDir::toNativeSeparators(textPath)),
        u"$wavPath = "_s + psLiteral(QDir::toNativeSeparators(wavPath)),
        u"$text = [System.IO.File]::ReadAllText($textPath, [System.Text.Encoding]::UTF8)"_s,
        u"Add-Type -AssemblyName System.Speech"_s,
        u"$synth = New-Object System.Speech.Synthesis.SpeechSynthesizer"_s,
        u"try {"_s,
        u"  $voice = $synth.GetInstalledVoices() | Where-Object { $_.VoiceInfo.Culture.Name -like 'pt*' } | Select-Object -First 1"_s,
        u"  if ($voice) { $synth.SelectVoice($voice.VoiceInfo.Name) }"_s,
        u"  $synth.Rate = -2"_s,
        u"  if (Test-Path -LiteralPath $wavPath) { Remove-Item -LiteralPath $wavPath -Force }"_s,
        u"  $stream = [System.IO.File]::Create($wavPath)"_s,
        u"  try {"_s,
        u"    $synth.SetOutputToWaveStream($stream)"_s,
        u"    $synth.Speak($text)"_s,
        u"    $synth.SetOutputToNull()"_s,
        u"    $stream.Flush()"_s,
        u"  } finally { $stream.Close() }"_s,
        u"} finally { $synth.Dispose() }"_s,
        u"if (-not (Test-Path -LiteralPath $wavPath)) { throw 'WAV nao gerado' }"_s,
        u"$length = (Get-Item -LiteralPath $wavPath).Length"_s,
        u"if ($length -lt 44) { throw (\"WAV invalido (\" + $length + \" bytes)\") }"_s,
        u"$player = New-Object System.Media.SoundPlayer $wavPath"_s,
        u"try { $player.PlaySync() } finally { $player.Dispose() }"_s,
    };
    return lines.join(u"\r\n"_s) + u"\r\n"_s;
}

// QSaveFile puts the file in place only on commit, and commit answers false if an earlier write
// failed, so the result of write needs no check of its own.
bool writeFile(const QString &path, const QByteArray &bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    file.write(bytes);
    return file.commit();
}

// Runs one PowerShell process for each reading. speak owns the process and the temporary files,
// while m_current lets stop reach the process from outside.
class WindowsSpeechEngine final : public SpeechEngine {
public:
    ~WindowsSpeechEngine() override { stop(); }

    QCoro::Task<SpeechOutcome> speak(QString text) override {
        // The current time in milliseconds ties the three files of one reading together: stamp
        // 1000 gives quarvex_tts_1000 with the endings .txt, .wav and .ps1.
        const QString stamp = QString::number(QDateTime::currentMSecsSinceEpoch());
        const QDir temp(QDir::tempPath());
        const QString textPath = temp.filePath(u"quarvex_tts_"_s + stamp + u".txt"_s);
        const QString wavPath = temp.filePath(u"quarvex_tts_"_s + stamp + u".wav"_s);
        const QString scriptPath = temp.filePath(u"quarvex_tts_"_s + stamp + u".ps1"_s);
        SpeechOutcome outcome;
        auto process = std::make_unique<QProcess>();
        QProcess *raw = process.get();
        // If either file cannot be written, no process is started, and the outcome still passes
        // through the clean-up at the end.
        if (!writeFile(textPath, text.toUtf8()) || !writeFile(scriptPath, scriptFor(textPath, wavPath).toUtf8())) {
            outcome = SpeechOutcome{false, u"Falha ao preparar a leitura."_s};
        } else {
            // Set before the first wait, so stop can already end a process that is still starting.
            m_current = raw;
            // Keeps the error output apart, since it becomes the failure text below.
            raw->setProcessChannelMode(QProcess::SeparateChannels);
            // PowerShell is a console program and would otherwise open a console window during the
            // reading.
            raw->setCreateProcessArgumentsModifier(
                [](QProcess::CreateProcessArguments *args) { args->flags |= CREATE_NO_WINDOW; });
            const QString host = resolvePowerShellHost(qEnvironmentVariable("SystemRoot"));
            // NoProfile keeps the user's profile scripts out of the reading, and the execution
            // policy given here applies to this process only.
            raw->start(host, {u"-NoProfile"_s, u"-ExecutionPolicy"_s, u"Bypass"_s, u"-File"_s, scriptPath},
                       QIODevice::ReadOnly);
            auto starting = qCoro(*raw).waitForStarted(std::chrono::seconds(15));
            const bool started = co_await std::move(starting);
            if (!started) {
                outcome = SpeechOutcome{false, raw->errorString()};
            } else {
                // The process may have ended before this point; finished would then not come again
                // and the wait would never complete.
                if (raw->state() != QProcess::NotRunning) {
                    auto finishing = qCoro(raw, &QProcess::finished);
                    co_await std::move(finishing);
                }
                const int code = raw->exitCode();
                // A reading ended by stop arrives here as a failure too; the caller knows that it
                // asked for the stop.
                if (raw->exitStatus() != QProcess::NormalExit || code != 0) {
                    QString failure = QString::fromUtf8(raw->readAllStandardError()).trimmed();
                    if (failure.isEmpty()) {
                        failure = u"PowerShell TTS exit="_s + QString::number(code);
                    }
                    outcome = SpeechOutcome{false, failure};
                }
            }
            // Leaves the pointer alone if a newer reading has replaced it.
            if (m_current == raw) {
                m_current = nullptr;
            }
        }
        // Success, failure and stop all come through here, so the spoken text does not stay behind
        // on disk. Removing a file that was never created merely answers false.
        QFile::remove(textPath);
        QFile::remove(wavPath);
        QFile::remove(scriptPath);
        co_return outcome;
    }

    // Killing the host also ends the sound, because the script plays it within that process. speak
    // then resumes and removes the files, so nothing is deleted here.
    void stop() override {
        QProcess *current = m_current;
        m_current = nullptr;
        if (current && current->state() != QProcess::NotRunning) {
            current->kill();
        }
    }

private:
    QProcess *m_current = nullptr;
};

}  // namespace

std::shared_ptr<SpeechEngine> makeWindowsSpeechEngine() { return std::make_shared<WindowsSpeechEngine>(); }

}  // namespace qv

#endif  // Q_OS_WIN
