// One keystroke in the material field of the offline purchase form over the
// device's 5,000 materials: the key reaches the field, every material is
// filtered by name and code, the suggestions' list takes the matches and the
// panel is laid out and painted (only the rows on screen are made). Measured
// for a text every material holds, a common one and one nothing holds (the
// whole list is read and the panel closes). Target: under 16 ms. The
// program's main (main.cpp) provides the application and a temporary home.
#include "offline/storage/offline_database_models.h"
#include "presentation/features/offline/widgets/offline_material_typeahead.h"
#include "presentation/features/offline/widgets/offline_purchase_form.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStringList>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kMaterials = 5000;

QList<qv::OfflineMaterialRow> deviceCatalogue() {
    static const QStringList families{QStringLiteral("Cobre Mel"),     QStringLiteral("Alumínio Perfil"),
                                      QStringLiteral("Latão Misto"),   QStringLiteral("Ferro Fundido"),
                                      QStringLiteral("Inox 304"),      QStringLiteral("Bateria Automotiva"),
                                      QStringLiteral("Chumbo Mole"),   QStringLiteral("Sucata Mista")};
    QList<qv::OfflineMaterialRow> rows;
    rows.reserve(kMaterials);
    for (int i = 0; i < kMaterials; ++i) {
        qv::OfflineMaterialRow row;
        row.materialId = i + 1;
        row.code = QStringLiteral("%1").arg(i + 1, 4, 10, QLatin1Char('0'));
        row.name = families.at(i % families.size()) + QStringLiteral(" Tipo ") + QString::number(i);
        row.unit = QStringLiteral("kg");
        row.purchasePrice = 1.5 + i % 40;
        rows.append(row);
    }
    return rows;
}

// The text in the field before the measured key, and that key.
struct Keystroke {
    const char *before;
    char key;
    const char *label;
};
const Keystroke kKeystrokes[] = {
    {"tip", 'o', "all 5000 match"},
    {"co", 'b', "a family (625 match)"},
    {"zz", 'z', "nothing matches"},
};

void sendKey(QWidget *field, int key, const QString &text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(field, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(field, &release);
}

void BM_OfflineMaterialKeystroke(benchmark::State &state) {
    const Keystroke &stroke = kKeystrokes[state.range(0)];
    QWidget window;
    window.resize(1280, 800);
    auto *layout = new QVBoxLayout(&window);
    qv::OfflinePurchaseFormConfig config;
    config.materials = deviceCatalogue();
    auto *form = new qv::OfflinePurchaseForm(config, &window);
    layout->addWidget(form);
    layout->addStretch(1);
    window.show();
    window.activateWindow();
    form->focusMaterialField();
    QApplication::processEvents();
    QLineEdit *field = form->materialEdit();
    field->setText(QString::fromLatin1(stroke.before));
    QApplication::processEvents();

    const QString key(QLatin1Char(stroke.key));
    const int keyCode = Qt::Key_A + (stroke.key - 'a');
    bool typed = false;
    for (auto _ : state) {
        // Typing the key and taking it back are both keystrokes; they
        // alternate so the field ends each step where the other starts.
        if (!typed) {
            sendKey(field, keyCode, key);
        } else {
            sendKey(field, Qt::Key_Backspace, QString());
        }
        typed = !typed;
        // The deferred panel update, then its paint.
        QApplication::processEvents();
        if (QFrame *panel = form->materialField()->panel(); panel != nullptr && panel->isVisible()) {
            panel->repaint();
        }
    }
    state.SetLabel(stroke.label);
    state.counters["matches"] = static_cast<double>(form->materialField()->options().size());
}
BENCHMARK(BM_OfflineMaterialKeystroke)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Preparing the list for searching: paid when the screen loads its
// catalogue, not per key.
void BM_OfflineMaterialPrepare(benchmark::State &state) {
    const QList<qv::OfflineMaterialRow> rows = deviceCatalogue();
    for (auto _ : state) {
        qv::OfflineMaterialSearchIndex index(rows);
        benchmark::DoNotOptimize(index);
    }
}
BENCHMARK(BM_OfflineMaterialPrepare)->Unit(benchmark::kMillisecond);

}  // namespace
