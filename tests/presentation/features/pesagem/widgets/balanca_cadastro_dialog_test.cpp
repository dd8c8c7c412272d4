/*
 * Opens the scale registration dialog over a plain host window, fills and clicks it like an
 * operator, and checks what ends up in the preferences, in the returned value and on the screen.
 * The fixture starts the dialog as a coroutine, which sets m_done once it closes and leaves the
 * chosen scale in m_saved. Tests therefore call open(), act, and wait for m_done before they read
 * m_saved. Serial ports come from a fixed list or a pseudo-terminal where a test depends on them.
 */
#include "async_helpers.h"
#include "quarv_dialog_test_helpers.h"
#include "test_environment.h"
#include "widget_helpers.h"

#include "core/async/spawn.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/features/pesagem/widgets/balanca_cadastro_dialog.h"
#include "presentation/features/pesagem/widgets/dvr_icones.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"
#include "services/balanca/balanca_peso_ao_vivo_hub.h"
#include "services/balanca/balanca_test_pty.h"
#include "presentation/widgets/form_text_field.h"
#include "services/balanca/balanca_serial_service_io.h"
#include "utils/preferences/balanca_preferences.h"

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// Gives the ports back in the order received. Tests pass them unsorted on purpose, to show that
// the dialog does the ordering.
class CadastroSerialPorts final : public BalancaSerialPortSource {
public:
    explicit CadastroSerialPorts(QStringList ports) : m_ports(std::move(ports)) {}
    QStringList listarPortas() override { return m_ports; }

private:
    QStringList m_ports;
};

// The references must outlive the dialog, so they are members of the fixture. saved is written
// before done, which lets a test that has seen done read the result straight away.
QCoro::Task<> mostrarInto(QWidget *host, bool &done, std::optional<BalancaConfig> &saved) {
    saved = co_await mostrarDialogoCadastroBalanca(host);
    done = true;
}

class BalancaCadastroDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_host.resize(1200, 800);
        m_host.show();
    }
    // A dialog a test left open is cancelled, and its opening ends, before the host goes.
    void TearDown() override {
        // The coroutine still writes to m_done and m_saved and uses the host as parent. Closing
        // with std::nullopt counts as a cancel, and waiting for its end keeps it from touching
        // members already destroyed.
        if (m_opening && !m_done) {
            for (QuarvDialogRoute *route : visibleRoutes()) {
                route->closeWith(std::nullopt);
            }
            EXPECT_TRUE(waitUntil([this] { return m_done; }));
        }
        m_opening.reset();
        pumpEvents();
    }

    // Opens the dialog and waits for its load.
    BalancaCadastroDialog *open() {
        // The task is kept in a member because the dialog stays open long after this function
        // returns. The route is recognised by its save button; null is returned when none appears,
        // so callers check the pointer first.
        m_opening.emplace(mostrarInto(&m_host, m_done, m_saved));
        QuarvDialogRoute *route = waitForRoute(BalancaCadastroDialog::kSalvarEUsar);
        if (!route) {
            return nullptr;
        }
        auto *dialog = route->findChild<BalancaCadastroDialog *>();
        waitUntil([dialog] { return dialog && dialog->isLoaded(); });
        return dialog;
    }
    static FormTextField *field(BalancaCadastroDialog *dialog, const char *name) {
        return dialog->findChild<FormTextField *>(QString::fromLatin1(name));
    }
    static void save(BalancaCadastroDialog *dialog) { click(findButton(dialog->window(), BalancaCadastroDialog::kSalvarEUsar)); }

    QWidget m_host;
    bool m_done = false;
    std::optional<BalancaConfig> m_saved;
    std::optional<QCoro::Task<>> m_opening;
};

}  // namespace

TEST_F(BalancaCadastroDialogTest, ANewSerialScaleIsSavedActivatedAndReturned) {
    // Listed with ttyUSB1 first, yet ttyUSB0 is expected in the form: the dialog sorts the ports
    // before it takes the first.
    putInScope<BalancaSerialPortSource, CadastroSerialPorts>(QStringList{"/dev/ttyUSB1", "/dev/ttyUSB0"});
    BalancaCadastroDialog *dialog = open();
    ASSERT_TRUE(dialog);
    // No saved scale: a new one, on the first listed port, without the saved block.
    EXPECT_FALSE(dialog->editingId());
    EXPECT_EQ(field(dialog, "nomeBalanca")->text(), QStringLiteral("Balança"));
    EXPECT_EQ(dialog->portaSerial(), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(dialog->baudRate(), 9600);
    EXPECT_FALSE(dialog->findChild<QWidget *>(QStringLiteral("cadastrosSalvos"))->isVisible());
    // The double backslashes put the characters \r\n into the field as typed text, not as a line
    // end. The command is saved exactly so, with its outer spaces, unlike the network address,
    // which is trimmed.
    field(dialog, "comandoOpcional")->setText(QStringLiteral(" W\\r\\n "));

    save(dialog);
    ASSERT_TRUE(waitUntil([&] { return m_done; }));
    ASSERT_TRUE(m_saved);
    EXPECT_EQ(m_saved->nome, QStringLiteral("Balança"));
    EXPECT_EQ(m_saved->portaSerial, QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(m_saved->comandoLeitura, QStringLiteral(" W\\r\\n "));
    // Saving has three effects, and all are checked: the scale is returned, it becomes the active
    // one, and its port is remembered as the last used.
    EXPECT_EQ(runTask(BalancaPreferences::carregarAtivo()), m_saved);
    EXPECT_EQ(runTask(BalancaPreferences::carregarUltimaCom()), std::optional<QString>("/dev/ttyUSB0"));
}

TEST_F(BalancaCadastroDialogTest, ItOpensOnTheActiveScaleAndATcpScaleStaysATcpScale) {
    BalancaConfig tcp;
    tcp.id = QStringLiteral("t1");
    tcp.nome = QStringLiteral("Rodoviária");
    tcp.tipo = BalancaTipoConexao::tcp;
    tcp.host = QStringLiteral("127.0.0.1");
    tcp.porta = 4002;
    // No active id is stored, only the scale. The dialog still opens on it, so a sole saved scale
    // is taken as the active one.
    runTask(BalancaPreferences::upsert(tcp));
    BalancaCadastroDialog *dialog = open();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->editingId(), std::optional<QString>("t1"));
    EXPECT_EQ(dialog->tipoConexao(), BalancaTipoConexao::tcp);
    EXPECT_TRUE(findButton(dialog, QStringLiteral("Rodoviária (127.0.0.1:4002)")));

    // Only the address is edited; the id, the type and port 4002 have to survive the save. Keeping
    // the id is what makes it replace the entry instead of adding a second one.
    field(dialog, "ipBalanca")->setText(QStringLiteral("  127.0.0.2  "));
    save(dialog);
    ASSERT_TRUE(waitUntil([&] { return m_done; }));
    const QList<BalancaConfig> saved = runTask(BalancaPreferences::carregarLista());
    ASSERT_EQ(saved.size(), 1);  // overwritten, not added
    EXPECT_TRUE(saved.first().isTcp());
    EXPECT_EQ(saved.first().host, QStringLiteral("127.0.0.2"));
    EXPECT_EQ(saved.first().porta, 4002);
}

TEST_F(BalancaCadastroDialogTest, InvalidFormsAreRefusedWithTheirMessages) {
    BalancaCadastroDialog *dialog = open();
    ASSERT_TRUE(dialog);
    // Spaces only: the name must be refused as if it were empty.
    field(dialog, "nomeBalanca")->setText(QStringLiteral("   "));
    save(dialog);
    EXPECT_TRUE(waitForSnack(QStringLiteral("Informe o nome da balanca.")));

    field(dialog, "nomeBalanca")->setText(QStringLiteral("Plataforma"));
    auto *tipo = dialog->findChild<QComboBox *>(QStringLiteral("tipoConexao"));
    // Index 1 is the network connection; the assertion after it guards against a change in the
    // order of the list, which would make the port checks meaningless.
    tipo->setCurrentIndex(1);
    ASSERT_EQ(dialog->tipoConexao(), BalancaTipoConexao::tcp);
    for (const char *port : {"0", "-1", "12.5", "", "abc"}) {
        SCOPED_TRACE(port);
        field(dialog, "portaRede")->setText(QString::fromLatin1(port));
        save(dialog);
        EXPECT_TRUE(waitForSnack(QStringLiteral("Informe o IP e a porta da balanca.")));
    }
    EXPECT_FALSE(m_done);
    EXPECT_TRUE(runTask(BalancaPreferences::carregarLista()).isEmpty());
}

// Both fields share one message, so the table also says which of them must carry the error. Each
// row has exactly one wrong field, and the right one has to stay unmarked.
TEST_F(BalancaCadastroDialogTest, TheNetworkAddressMustBeAnIpv4OrHostNameAndAPortUpTo65535) {
    BalancaCadastroDialog *dialog = open();
    ASSERT_TRUE(dialog);
    field(dialog, "nomeBalanca")->setText(QStringLiteral("Rodoviária"));
    dialog->findChild<QComboBox *>(QStringLiteral("tipoConexao"))->setCurrentIndex(1);
    ASSERT_EQ(dialog->tipoConexao(), BalancaTipoConexao::tcp);
    const struct {
        const char *host;
        const char *porta;
        bool hostOk;
        bool portaOk;
    } casos[] = {
        {"192.168.0.300", "4001", false, true},
        {"192.168.0.30", "99999", true, false},
        {"192.168.0.30", "65536", true, false},
        {"192.168.010.30", "4001", false, true},  // a leading zero reads as octal elsewhere
        {"192.168.0", "4001", false, true},
        {"balanca_patio", "4001", false, true},
        {"-balanca.local", "4001", false, true},
        {"", "4001", false, true},
        {"balanca.local", "0", true, false},
        {"balanca.local", "40 01", true, false},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(::testing::Message() << caso.host << " : " << caso.porta);
        field(dialog, "ipBalanca")->setText(QString::fromUtf8(caso.host));
        field(dialog, "portaRede")->setText(QString::fromUtf8(caso.porta));
        save(dialog);
        EXPECT_TRUE(waitForSnack(QStringLiteral("Informe o IP e a porta da balanca.")));
        EXPECT_EQ(field(dialog, "ipBalanca")->errorText().has_value(), !caso.hostOk);
        EXPECT_EQ(field(dialog, "portaRede")->errorText().has_value(), !caso.portaOk);
    }
    EXPECT_FALSE(m_done);
    EXPECT_TRUE(runTask(BalancaPreferences::carregarLista()).isEmpty());

    // Accepted: an address, a name of the network, the highest port.
    for (const char *host : {"10.0.0.7", "balanca-patio.local", "localhost"}) {
        field(dialog, "ipBalanca")->setText(QString::fromUtf8(host));
        field(dialog, "portaRede")->setText(QStringLiteral("65535"));
        EXPECT_TRUE(field(dialog, "ipBalanca")->validate()) << host;
        EXPECT_TRUE(field(dialog, "portaRede")->validate()) << host;
    }
    save(dialog);
    ASSERT_TRUE(waitUntil([&] { return m_done; }));
    ASSERT_TRUE(m_saved);
    EXPECT_EQ(m_saved->host, QStringLiteral("localhost"));
    EXPECT_EQ(m_saved->porta, 65535);
}

TEST_F(BalancaCadastroDialogTest, AScaleSavedWhileTheHubHadNoneIsReadWithoutARestart) {
    QTemporaryDir dir;
    BalancaPtyScale scale(dir.filePath(QStringLiteral("ttyNova")));
    ASSERT_TRUE(scale.ok());
    // The pseudo-terminal is the only port listed, so the new scale gets it without any choice in
    // the form.
    putInScope<BalancaSerialPortSource, CadastroSerialPorts>(QStringList{scale.link()});
    // The operations view holds the hub while no scale is saved.
    BalancaPesoAoVivoHub &hub = BalancaPesoAoVivoHub::instancia();
    // Retaining the hub before anything is saved puts it in the state under test: in use, but with
    // no scale to read. The save alone has to make it connect, as nothing else here tells it to.
    runTask(hub.reter());
    ASSERT_EQ(hub.estado().mensagem, QStringLiteral("Nenhuma balanca configurada."));

    BalancaCadastroDialog *dialog = open();
    ASSERT_TRUE(dialog);
    ASSERT_EQ(dialog->portaSerial(), scale.link());
    save(dialog);
    ASSERT_TRUE(waitUntil([&] { return m_done; }));
    // The frame is written only after the hub reports a connection, so that a reader is there to
    // receive it. The decimal comma has to be understood: "7,5" becomes 7.5.
    ASSERT_TRUE(waitUntil([&] { return hub.estado().conectada; }));
    EXPECT_EQ(hub.escala()->portaSerial, scale.link());
    scale.escrever("Peso: 7,5 kg\r\n");
    EXPECT_TRUE(waitUntil([&] { return hub.estado().peso == 7.5; }));
    // The hub is one shared instance, so each reter() needs its liberar(), or it would stay in use
    // in the tests that follow.
    runTask(hub.liberar());
}

TEST_F(BalancaCadastroDialogTest, ItsMessagesShowOverTheDialogAndStayWhenItCloses) {
    BalancaCadastroDialog *dialog = open();
    ASSERT_TRUE(dialog);
    QWidget *route = dialog->window();
    // The dialog is a window of its own, apart from the host. The checks on where a message
    // appears would prove nothing if both were the same.
    ASSERT_NE(route, &m_host);
    field(dialog, "nomeBalanca")->setText(QStringLiteral("   "));
    clickThroughWindow(findButton(route, BalancaCadastroDialog::kSalvarEUsar));
    ASSERT_TRUE(waitForSnack(QStringLiteral("Informe o nome da balanca.")));
    // Over the dialog the operator is looking at, not the window beneath it.
    QPointer<QWidget> snack = QuarvFeedback::currentSnack(dialog);
    ASSERT_TRUE(snack);
    EXPECT_EQ(snack->window(), route);
    EXPECT_TRUE(snack->isVisible());
    EXPECT_TRUE(route->rect().contains(snack->geometry()));
    EXPECT_FALSE(m_host.findChild<QWidget *>(QStringLiteral("quarvSnack"), Qt::FindDirectChildrenOnly));

    // A screen beneath that speaks while the dialog is open is heard over it too.
    QuarvFeedback::showInfoSnack(&m_host, QStringLiteral("Balança desconectada."));
    snack = QuarvFeedback::currentSnack(&m_host);
    ASSERT_TRUE(snack);
    EXPECT_EQ(snack->window(), route);

    // Closing the dialog leaves the message over the window for the rest of its time.
    clickThroughWindow(findButton(route, QStringLiteral("Cancelar")));
    ASSERT_TRUE(waitUntil([&] { return m_done; }));
    pumpEvents();
    ASSERT_TRUE(snack);
    EXPECT_EQ(snack->window(), &m_host);
    EXPECT_TRUE(snack->isVisible());
}

TEST_F(BalancaCadastroDialogTest, DeletingChipsRefillsFromTheActiveScaleOrStartsANewOne) {
    BalancaConfig a;
    a.id = QStringLiteral("a");
    a.nome = QStringLiteral("A");
    BalancaConfig b;
    b.id = QStringLiteral("b");
    b.nome = QStringLiteral("B");
    b.baudRate = 4800;
    runTask(BalancaPreferences::salvarLista({a, b}));
    runTask(BalancaPreferences::salvarIdAtivo(QStringLiteral("a")));
    BalancaCadastroDialog *dialog = open();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->editingId(), std::optional<QString>("a"));

    // The deleted scale was the active one. The form goes on to b, told by its 4800 baud instead
    // of the 9600 of a new scale; once b is gone too, it starts a new one without an id.
    runTask(dialog->excluir(QStringLiteral("a")));
    EXPECT_EQ(dialog->editingId(), std::optional<QString>("b"));
    EXPECT_EQ(dialog->baudRate(), 4800);
    runTask(dialog->excluir(QStringLiteral("b")));
    EXPECT_FALSE(dialog->editingId());
    EXPECT_EQ(field(dialog, "nomeBalanca")->text(), QStringLiteral("Balança"));
    EXPECT_TRUE(dialog->salvas().isEmpty());

    click(findButton(dialog->window(), QStringLiteral("Cancelar")));
    ASSERT_TRUE(waitUntil([&] { return m_done; }));
    // Deletions take effect at once, but cancelling still returns no scale.
    EXPECT_FALSE(m_saved);
}

TEST_F(BalancaCadastroDialogTest, ASavedChipFillsTheFormAndItsCrossDeletesThatScale) {
    BalancaConfig a;
    a.id = QStringLiteral("a");
    a.nome = QStringLiteral("A");
    BalancaConfig b;
    b.id = QStringLiteral("b");
    b.nome = QStringLiteral("B");
    b.baudRate = 4800;
    runTask(BalancaPreferences::salvarLista({a, b}));
    runTask(BalancaPreferences::salvarIdAtivo(QStringLiteral("a")));
    BalancaCadastroDialog *dialog = open();
    ASSERT_TRUE(dialog);
    // Looks the chip up afresh on each call, since the chips change with the saved list. Those not
    // visible in the dialog are skipped, so a chip already taken away does not count as present.
    const auto chipOf = [dialog](const QString &id) -> QWidget * {
        for (QWidget *chip : dialog->findChildren<QWidget *>(QStringLiteral("balancaSalvaChip"))) {
            if (chip->isVisibleTo(dialog) && chip->property("balancaId").toString() == id) {
                return chip;
            }
        }
        return nullptr;
    };
    const auto checked = [&](const QString &id) {
        return chipOf(id)->findChild<QPushButton *>(QStringLiteral("balancaSalvaRotulo"))->isChecked();
    };
    // Comes before the first checked(), which uses the chip it finds without testing for null.
    ASSERT_TRUE(chipOf("a") && chipOf("b"));
    EXPECT_TRUE(checked("a"));

    clickThroughWindow(chipOf("b")->findChild<QPushButton *>(QStringLiteral("balancaSalvaRotulo")));
    EXPECT_EQ(dialog->editingId(), std::optional<QString>("b"));
    EXPECT_EQ(field(dialog, "nomeBalanca")->text(), QStringLiteral("B"));
    EXPECT_EQ(dialog->baudRate(), 4800);
    EXPECT_TRUE(checked("b"));
    EXPECT_FALSE(checked("a"));

    // The form holds b while the cross of a is clicked, so the test shows that the cross removes
    // the scale of its own chip and not the one being edited. The wait covers both the chip and
    // the list.
    clickThroughWindow(chipOf("a")->findChild<QToolButton *>(QStringLiteral("balancaSalvaExcluir")));
    ASSERT_TRUE(waitUntil([&] { return !chipOf("a") && dialog->salvas().size() == 1; }));
    EXPECT_EQ(dialog->salvas().first().id, QStringLiteral("b"));
    EXPECT_EQ(runTask(BalancaPreferences::carregarLista()).size(), 1);
}

TEST_F(BalancaCadastroDialogTest, ASerialSearchOverListedPortsWithoutAScaleNamesThem) {
    // Names that do not open here: every probe fails at once.
    putInScope<BalancaSerialPortSource, CadastroSerialPorts>(QStringList{"/nonexistent/ttyQV1", "/nonexistent/ttyQV0"});
    BalancaCadastroDialog *dialog = open();
    ASSERT_TRUE(dialog);
    // Awaited to its end, as both ports fail to open and nothing is left to wait for. The message
    // names them in sorted order, although they were listed the other way round.
    runTask(dialog->detectarSerial());
    EXPECT_TRUE(waitForSnack(QStringLiteral(
        "Portas COM: /nonexistent/ttyQV0, /nonexistent/ttyQV1. Selecione e salve (ajuste baud se preciso).")));
    EXPECT_FALSE(dialog->isSearching());
}

TEST_F(BalancaCadastroDialogTest, TheDetectButtonShowsAUsbPlugAndASmallRingWhileItReadsThePorts) {
    // A port that opens and stays silent: the search takes its time.
    QTemporaryDir dir;
    BalancaPtyScale silenciosa(dir.filePath(QStringLiteral("ttyQVmudo")));
    ASSERT_TRUE(silenciosa.ok());
    putInScope<BalancaSerialPortSource, CadastroSerialPorts>(QStringList{silenciosa.link()});
    BalancaCadastroDialog *dialog = open();
    ASSERT_TRUE(dialog);
    auto *botao = dialog->findChild<QPushButton *>(QStringLiteral("detectarSerial"));
    ASSERT_TRUE(botao);
    auto *anel = botao->findChild<QuarvProgressRing *>();
    ASSERT_TRUE(anel) << "a progress ring belongs to the button";
    // Icons cannot be compared directly, so both are drawn at 18 pixels and compared as images.
    const QImage usb = dvrIconeUsb(18, AppColors::current().primary).pixmap(18).toImage();
    EXPECT_EQ(botao->icon().pixmap(18).toImage(), usb);
    EXPECT_FALSE(anel->isVisible());

    // spawn() runs the search up to its first wait, so the searching state must already be visible
    // on the next line, without pumping events. Any delay there would leave the button open to a
    // second click.
    spawn(dialog->detectarSerial());
    ASSERT_TRUE(dialog->isSearching());
    EXPECT_TRUE(anel->isVisible());
    EXPECT_EQ(anel->sizeHint(), QSize(16, 16));
    EXPECT_FALSE(botao->isEnabled());
    EXPECT_EQ(botao->text(), QStringLiteral("Lendo portas COM..."));
    EXPECT_NE(botao->icon().pixmap(18).toImage(), usb);

    // No fake clock is installed in this fixture, so the silent port is tried in real time and the
    // limit is a generous 60 s. The wait also ends the search before the pseudo-terminal and its
    // directory go.
    ASSERT_TRUE(waitUntil([dialog] { return !dialog->isSearching(); }, std::chrono::milliseconds(60000)));
    EXPECT_FALSE(anel->isVisible());
    EXPECT_EQ(botao->icon().pixmap(18).toImage(), usb);
    EXPECT_TRUE(botao->isEnabled());
}
