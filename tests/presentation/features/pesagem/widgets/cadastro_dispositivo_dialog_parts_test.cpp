/*
 * Tests the building blocks of a device registration dialog: two chip lists, and the coroutines
 * that delete and save a device. Chip callbacks and coroutine steps write to one shared log, so a
 * single comparison shows what ran, for which device and in what order. The steps wait at a gate
 * the test opens, which lets it destroy the dialog at a chosen moment while work is pending. The
 * moc include at the end is needed because a Q_OBJECT class is defined in this source file.
 */
#include "async_helpers.h"
#include "widget_helpers.h"

#include "presentation/features/pesagem/widgets/cadastro_dispositivo_dialog_parts.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

using namespace qv;
using namespace qv::test;

namespace {

// Holds a step back until released.
class CadastroPartsGate : public QObject {
    Q_OBJECT
public:
    // The signal is not remembered: it releases only steps already waiting, so a step must have
    // started before this is called.
    void open() { Q_EMIT opened(); }
Q_SIGNALS:
    void opened();
};

// The name is taken by value because the step suspends at once and a caller's temporary would be
// gone on resumption. The gate and the log are pointers and must outlive the step.
QCoro::Task<> cadastroPartsStep(CadastroPartsGate *gate, QStringList *log, QString name, bool fails = false) {
    co_await qCoro(gate, &CadastroPartsGate::opened);
    // Logged before the throw, so a failing step still shows that it ran.
    log->append(name);
    if (fails) {
        throw std::runtime_error("disco cheio");
    }
}

struct CadastroParteFake {
    QString id;
    QString nome;
};

class CadastroDispositivoPartsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_host.resize(700, 500);
        // The layout becomes a child of the host and installs itself there, so no pointer is kept;
        // the lists reach it through layout().
        new QVBoxLayout(&m_host);
        m_host.show();
        // The simulated clicks need a window that is on screen. A fatal failure in SetUp keeps the
        // test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_host));
    }

    CadastrosSalvosLista *salvosLista() {
        // The object names and the property key are chosen by the caller. Chip parts are named
        // from nomeChip, so relogioSalvo leads to relogioSalvoChip, relogioSalvoRotulo and
        // relogioSalvoExcluir, the names the tests search for. The host is the list's parent and
        // deletes it.
        auto *lista = new CadastrosSalvosLista({.titulo = "Cadastros salvos",
                                                .rotuloNovo = "Novo relógio",
                                                .aoNovo = [this] { m_log.append("novo"); },
                                                .nomeBloco = "relogiosSalvos",
                                                .nomeNovo = "novoRelogio",
                                                .nomeChip = "relogioSalvo",
                                                .propriedadeId = "relogioId"},
                                               &m_host);
        m_host.layout()->addWidget(lista);
        return lista;
    }

    QList<CadastroSalvoChip> chipsDe(const QList<CadastroParteFake> &salvos) {
        QList<CadastroSalvoChip> chips;
        for (const CadastroParteFake &salvo : salvos) {
            // The callbacks run long after this loop, so they capture their own copy of the id.
            const QString id = salvo.id;
            chips.append({.id = id,
                          .rotulo = salvo.nome,
                          .aoEscolher = [this, id] { m_log.append("escolher " + id); },
                          .aoExcluir = [this, id] { m_log.append("excluir " + id); }});
        }
        return chips;
    }

    // The chips the list holds now (the ones replaced leave it at once).
    template <typename Chip>
    static QList<Chip *> current(QWidget *lista, const QString &name) {
        // The search is recursive and ignores visibility, so an old chip that was merely hidden
        // would still be counted.
        return lista->findChildren<Chip *>(name);
    }

    // Waits until the chips the list holds have come on screen.
    template <typename Chip>
    static bool onScreen(const QList<Chip *> &chips) {
        // An empty list passes at once, so callers check the number of chips first.
        return waitUntil([&] { return std::all_of(chips.cbegin(), chips.cend(), [](Chip *c) { return c->isVisible(); }); });
    }

    QWidget m_host;
    QStringList m_log;
};

TEST_F(CadastroDispositivoPartsTest, SavedDevicesShowAsChipsWithTheEditedOneChecked) {
    CadastrosSalvosLista *lista = salvosLista();
    EXPECT_EQ(lista->objectName(), "relogiosSalvos");
    // The list stays hidden until it is given at least one chip.
    EXPECT_FALSE(lista->isVisible());
    struct Case {
        QList<CadastroParteFake> salvos;
        std::optional<QString> editando;
        QStringList rotulos;
        QStringList marcados;
    };
    // The cases run in order on the same list, so each one also replaces the chips of the one
    // before: two, two, one, then none. In the first, editing b checks only Galpão.
    const QList<Case> cases = {
        {{{"a", "Portaria (10.0.0.5)"}, {"b", "Galpão (10.0.0.6)"}}, QString("b"),
         {"Portaria (10.0.0.5)", "Galpão (10.0.0.6)"}, {"Galpão (10.0.0.6)"}},
        {{{"a", "Portaria (10.0.0.5)"}, {"b", "Galpão (10.0.0.6)"}}, std::nullopt,
         {"Portaria (10.0.0.5)", "Galpão (10.0.0.6)"}, {}},
        // An id that is not listed checks nothing; fewer devices replace the chips shown.
        {{{"c", "Escritório"}}, QString("x"), {"Escritório"}, {}},
        {{}, std::nullopt, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rotulos.join(", ").toStdString());
        lista->mostrar(chipsDe(c.salvos), c.editando);
        EXPECT_EQ(lista->isVisible(), !c.salvos.isEmpty());
        QStringList rotulos;
        QStringList marcados;
        QStringList ids;
        for (QWidget *chip : current<QWidget>(lista, "relogioSalvoChip")) {
            auto *rotulo = chip->findChild<QPushButton *>("relogioSalvoRotulo");
            ASSERT_TRUE(rotulo);
            EXPECT_TRUE(rotulo->isCheckable());
            rotulos.append(rotulo->text());
            if (rotulo->isChecked()) {
                marcados.append(rotulo->text());
            }
            // The device id travels on the chip as a dynamic property, under the key given as
            // propriedadeId.
            ids.append(chip->property("relogioId").toString());
        }
        EXPECT_EQ(rotulos, c.rotulos);
        EXPECT_EQ(marcados, c.marcados);
        QStringList esperados;
        for (const CadastroParteFake &salvo : c.salvos) {
            esperados.append(salvo.id);
        }
        EXPECT_EQ(ids, esperados);
    }
}

TEST_F(CadastroDispositivoPartsTest, ASavedChipPicksOrDeletesItsOwnDeviceAndNewStartsAnother) {
    CadastrosSalvosLista *lista = salvosLista();
    lista->mostrar(chipsDe({{"a", "Portaria"}, {"b", "Galpão"}}), std::nullopt);
    const QList<QWidget *> chips = current<QWidget>(lista, "relogioSalvoChip");
    ASSERT_EQ(chips.size(), 2);
    ASSERT_TRUE(onScreen(chips));
    // The second chip's label is clicked first, then the first chip's delete button. A callback
    // tied to the wrong device would show up in the log as a wrong letter.
    clickThroughWindow(chips.at(1)->findChild<QPushButton *>("relogioSalvoRotulo"));
    auto *excluir = chips.at(0)->findChild<QToolButton *>("relogioSalvoExcluir");
    ASSERT_TRUE(excluir);
    EXPECT_EQ(excluir->toolTip(), "Excluir");
    clickThroughWindow(excluir);
    clickThroughWindow(lista->findChild<QPushButton *>("novoRelogio"));
    EXPECT_EQ(m_log, (QStringList{"escolher b", "excluir a", "novo"}));
    EXPECT_TRUE(findLabel(lista, "Cadastros salvos"));
    EXPECT_TRUE(findButton(lista, "Novo relógio"));
}

TEST_F(CadastroDispositivoPartsTest, FoundDevicesShowAsChipsThatRunTheirOwnChoice) {
    for (const QString &titulo : {QString("Detectados na rede local"), QString()}) {
        SCOPED_TRACE(titulo.toStdString());
        // Both passes share the fixture's log, so it is emptied before the list without a heading
        // is tried.
        m_log.clear();
        auto *lista = new DispositivosEncontradosLista(titulo, "relogioEncontradoChip", &m_host);
        m_host.layout()->addWidget(lista);
        EXPECT_FALSE(lista->isVisible());
        // A heading only when one is given.
        EXPECT_EQ(lista->findChildren<QLabel *>().size(), titulo.isEmpty() ? 0 : 1);

        QList<DispositivoEncontradoChip> encontrados;
        for (const QString &ip : {QString("10.0.0.7"), QString("10.0.0.8")}) {
            // Only the address ending in 7 gets an icon and a true provavel; the other gets a null
            // icon and false, so both forms are seen side by side.
            encontrados.append({.rotulo = ip + " (80)",
                                .icone = ip.endsWith('7') ? QIcon(QPixmap(18, 18)) : QIcon(),
                                .propriedades = {{"provavel", ip.endsWith('7')}},
                                .aoEscolher = [this, ip] { m_log.append(ip); }});
        }
        lista->mostrar(encontrados);
        EXPECT_TRUE(lista->isVisible());
        QList<QPushButton *> chips = current<QPushButton>(lista, "relogioEncontradoChip");
        ASSERT_EQ(chips.size(), 2);
        EXPECT_EQ(chips.at(0)->text(), "10.0.0.7 (80)");
        EXPECT_FALSE(chips.at(0)->icon().isNull());
        EXPECT_TRUE(chips.at(1)->icon().isNull());
        EXPECT_EQ(chips.at(0)->property("provavel"), QVariant(true));
        EXPECT_EQ(chips.at(1)->property("provavel"), QVariant(false));
        ASSERT_TRUE(onScreen(chips));
        // Clicked in reverse order, so the log must read 8 before 7 and cannot match by chip
        // position alone.
        clickThroughWindow(chips.at(1));
        clickThroughWindow(chips.at(0));
        EXPECT_EQ(m_log, (QStringList{"10.0.0.8", "10.0.0.7"}));

        // A new search's findings replace the old ones; none hides the list.
        lista->mostrar({encontrados.at(1)});
        // Fetched again because the earlier pointers belong to chips that have been replaced.
        chips = current<QPushButton>(lista, "relogioEncontradoChip");
        ASSERT_EQ(chips.size(), 1);
        EXPECT_EQ(chips.at(0)->text(), "10.0.0.8 (80)");
        lista->mostrar({});
        EXPECT_FALSE(lista->isVisible());
        EXPECT_TRUE(current<QPushButton>(lista, "relogioEncontradoChip").isEmpty());
        // Removed before the next pass, so the host does not hold two lists at once.
        delete lista;
    }
}

TEST_F(CadastroDispositivoPartsTest, DeletingAndSavingGoOnOnlyWhileTheDialogLives) {
    CadastroPartsGate gate;
    struct Case {
        const char *what;
        std::optional<QString> editando;
        bool dialogGoesAway;
        QStringList log;
    };
    // The device deleted is a in each case. Editing a clears the form through novo, editing b
    // leaves it alone, and a closed dialog ends the sequence after the removal.
    const QList<Case> cases = {
        {"the one being edited", QString("a"), false, {"removido", "recarregado", "novo"}},
        {"another one", QString("b"), false, {"removido", "recarregado"}},
        {"dialog closed while removing", QString("a"), true, {"removido"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        m_log.clear();
        auto *dialog = new QObject;
        // The removal is handed over as a task already started and waiting at the gate. The reload
        // is a function, so its step begins only after the removal has finished.
        auto deleting = excluirCadastroDispositivo(
            dialog, "a", cadastroPartsStep(&gate, &m_log, "removido"),
            [&] { return cadastroPartsStep(&gate, &m_log, "recarregado"); }, [&] { return c.editando; },
            [&] { m_log.append("novo"); });
        if (c.dialogGoesAway) {
            // The dialog goes while the removal is suspended. The removal still completes, but
            // neither the reload nor novo may follow.
            delete dialog;
            dialog = nullptr;
        }
        // One step is released at a time (a step resumes from the event loop).
        gate.open();
        // The reload listens to the gate only after the removal has resumed, so a second opening
        // without this wait could be lost.
        ASSERT_TRUE(waitUntil([&] { return !m_log.isEmpty(); }));
        // With the dialog gone no step is waiting, and this opening has no effect.
        gate.open();
        runTask(std::move(deleting));
        EXPECT_EQ(m_log, c.log);
        delete dialog;
    }

    // A save: done, failed with the reason shown, or dropped once the dialog is gone.
    for (const bool fails : {false, true}) {
        for (const bool goesAway : {false, true}) {
            SCOPED_TRACE(std::string(fails ? "fails" : "saves") + (goesAway ? ", dialog gone" : ""));
            m_log.clear();
            auto *dialog = new QObject;
            // The save step is also suspended at the gate when the call returns, which leaves room
            // to delete the dialog first.
            auto saving = gravarCadastroDispositivo(dialog, cadastroPartsStep(&gate, &m_log, "gravado", fails),
                                                    "Nao foi possivel salvar.",
                                                    [&](const QString &mensagem) { m_log.append(mensagem); });
            if (goesAway) {
                delete dialog;
                // Nulling the pointer makes the delete at the end of the pass a no-op.
                dialog = nullptr;
            }
            gate.open();
            // True in only one of the four combinations: the step succeeded and the dialog is
            // still there.
            EXPECT_EQ(runTask(std::move(saving)), !fails && !goesAway);
            QStringList expected{"gravado"};
            if (fails && !goesAway) {
                // The message shown is the exception's own text, not the general sentence passed
                // to the call. With the dialog gone the failure is dropped silently.
                expected.append("disco cheio");
            }
            EXPECT_EQ(m_log, expected);
            delete dialog;
        }
    }
}

}  // namespace

#include "cadastro_dispositivo_dialog_parts_test.moc"
