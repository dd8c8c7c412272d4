// The collection wizard's two bounds: a keystroke in "Material" over an
// 800-material catalogue, filtered and its first 8 rows painted, under 16 ms;
// queuing one collection over 2,000 finished records (20 lines and 10 photo
// paths each) within 1.5 times a bare read, parse, append, serialise and
// checked write of the same array through the preferences.
#include "core/storage/key_value_preferences.h"
#include "infrastructure/coletas/coletas_offline_queue.h"
#include "presentation/features/coletas/state/coletas_wizard_rules.h"
#include "presentation/features/coletas/widgets/coletas_item_form.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListView>
#include <QTest>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

qv::ColetasCatalogo catalogo800() {
    QList<QJsonObject> materiais;
    const QStringList bases{u"Cobre"_s, u"Alumínio"_s, u"Latão"_s, u"Ferro"_s, u"Inox"_s, u"Bateria"_s, u"Plástico"_s,
                            u"Papelão"_s};
    for (int i = 0; i < 800; ++i) {
        // Ids start at 1 and the numbers in the names at 0, so id 1 is "Cobre tipo 0" and id 2 is
        // "Alumínio tipo 1".
        materiais.append(QJsonObject{{u"id"_s, i + 1},
                                     {u"nome"_s, bases.at(i % bases.size()) + u" tipo "_s + QString::number(i)}});
    }
    return qv::ColetasCatalogo(materiais);
}

void BM_ColetasMaterialKeystroke(benchmark::State &state) {
    const qv::ColetasCatalogo catalogo = catalogo800();
    qv::ColetasItemForm form;
    // The form is given the catalogue's address. The catalogue is declared first and so outlives
    // the form.
    form.setCatalogo(&catalogo);
    form.resize(420, 700);
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) {
        state.SkipWithError("the form was not shown");
        return;
    }
    // Every name contains the first five texts, so those keep all 800 in play; "tipo 1" occurs in
    // 111 names (1, 10 to 19, 100 to 199).
    const QStringList textos{u"t"_s, u"ti"_s, u"tip"_s, u"tipo"_s, u"tipo "_s, u"tipo 1"_s};
    double totalMs = 0;
    int i = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // Sixty passes go ten times through the six texts. Each differs from the one before, also
        // "t" after "tipo 1", so QLineEdit reports a change every time.
        form.materialField()->setText(textos.at(i++ % textos.size()));
        // Runs what the change has posted while the timer is still going; the repaint after it
        // then paints the list at once.
        QApplication::processEvents();
        form.sugestoes()->viewport()->repaint();
        totalMs += static_cast<double>(timer.nsecsElapsed()) / 1e6;
    }
    state.counters["keystroke_ms"] = benchmark::Counter(totalMs, benchmark::Counter::kAvgIterations);
    state.counters["keystroke_ms_max"] = 16;
}
BENCHMARK(BM_ColetasMaterialKeystroke)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(60);

QJsonObject registroFinal(int n) {
    QList<qv::ColetasItemLinha> linhas;
    for (int l = 0; l < 20; ++l) {
        linhas.append({u"CATALOGO"_s, u"Cobre"_s, l + 1, 12.5 + l, std::nullopt, std::nullopt});
    }
    QStringList fotos;
    for (int f = 0; f < 10; ++f) {
        // The paths are only text that gives the record its size; nothing here opens a file. With
        // n in them and in the client's name, the records differ from one another.
        fotos.append(u"/home/motorista/.local/share/quarvex/coletas_fotos/coleta_%1_%2.jpg"_s.arg(n).arg(f));
    }
    return qv::coletasObjeto(qv::coletasRegistroFinalLocal(u"Cliente %1"_s.arg(n), u"ABC1D23"_s, 7, linhas, fotos));
}

// The queue of 2,000 finished records, stored anew before every run.
const QByteArray &fila2000() {
    // Built once, on the first call, which comes from guardarFila() while the timing is paused.
    static const QByteArray bytes = [] {
        QJsonArray fila;
        for (int n = 0; n < 2000; ++n) {
            fila.append(QJsonObject{{u"id"_s, QString::number(1700000000000LL + n)},
                                    {u"created_at"_s, u"2026-01-15T10:00:00.000"_s},
                                    {u"payload"_s, registroFinal(n)}});
        }
        return QJsonDocument(fila).toJson(QJsonDocument::Compact);
    }();
    return bytes;
}

// Puts the queue back to exactly 2,000 records. Without it each pass would append to the result of
// the last, and the tenth would work on 2,009.
void guardarFila() {
    qv::KeyValuePreferences::instance().writeChecked(qv::ColetasOfflineQueue::kKey, QString::fromUtf8(fila2000()));
}

void BM_ColetasQueueBareAppend(benchmark::State &state) {
    const QJsonObject novo = registroFinal(9999);
    qv::KeyValuePreferences &prefs = qv::KeyValuePreferences::instance();
    for (auto _ : state) {
        state.PauseTiming();
        guardarFila();
        state.ResumeTiming();
        // A missing key becomes an empty text, which parses to an empty array, so the append would
        // still work, only on a queue of one.
        const QString texto = prefs.getString(qv::ColetasOfflineQueue::kKey).value_or(QString());
        QJsonArray fila = QJsonDocument::fromJson(texto.toUtf8()).array();
        fila.append(QJsonObject{{u"id"_s, u"1"_s}, {u"created_at"_s, u"x"_s}, {u"payload"_s, novo}});
        const QString escrito = QString::fromUtf8(QJsonDocument(fila).toJson(QJsonDocument::Compact));
        // A refused write ends the run with an error, so that a pass which stored nothing is not
        // taken as the reference time.
        if (!prefs.writeChecked(qv::ColetasOfflineQueue::kKey, escrito)) {
            state.SkipWithError("the preferences refused the write");
            return;
        }
    }
}
BENCHMARK(BM_ColetasQueueBareAppend)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_ColetasQueueEnqueue(benchmark::State &state) {
    const QJsonObject novo = registroFinal(9999);
    for (auto _ : state) {
        state.PauseTiming();
        guardarFila();
        state.ResumeTiming();
        // Starts from the same stored queue and the same new record as the bare append, so the two
        // times differ only by what enqueue() does.
        qv::ColetasOfflineQueue::enqueue(novo);
    }
    state.SetLabel("within 1.5x BM_ColetasQueueBareAppend");
}
// Unit, clock and number of passes match those of the bare append, which keeps the two results
// directly comparable.
BENCHMARK(BM_ColetasQueueEnqueue)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace
