#include "async_helpers.h"
#include "loopback_address.h"
#include "quarv_dialog_test_helpers.h"
#include "test_environment.h"
#include "widget_helpers.h"

#include "core/logging/logger.h"
#include "core/storage/key_value_preferences.h"
#include "core/storage/secure_store.h"
#include "core/utils/user_facing_error.h"
#include "presentation/features/pesagem/widgets/dvr_cadastro_dialog.h"
#include "presentation/widgets/form_text_field.h"
#include "services/dvr/intelbras_dvr_service.h"
#include "utils/preferences/dvr_preferences.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// Addresses in place of the machine's interfaces: nothing here is ever scanned
// but the prefix a test types.
class CadastroDvrAddresses final : public LocalIpv4AddressSource {
public:
    explicit CadastroDvrAddresses(QStringList addresses) : m_addresses(std::move(addresses)) {}
    QStringList listarEnderecosIpv4() override { return m_addresses; }
    void set(QStringList addresses) { m_addresses = std::move(addresses); }

private:
    QStringList m_addresses;
};

QString lastMessage() { return lastFeedback() ? lastFeedback()->message : QString(); }


// A secure store whose writes fail with a text that carries an address with
// its credentials.
class CadastroDvrFailingStore final : public SecureStore {
public:
    std::optional<QString> read(const QString &) override {
        if (failReads) {
            throw SecureStoreError("cofre ilegível");
        }
        return std::nullopt;
    }
    bool failReads = false;
    void write(const QString &, const QString &) override {
        throw UserFacingException(u"Sem acesso a rtsp://admin:Segredo%4099@127.0.0.102:554/cam"_qs);
    }
    void remove(const QString &) override {}
    QMap<QString, QString> readAll() override { return {}; }
    void removeAll() override {}
};

const QString kSenhaTeste = u" Segredo@99 "_qs;

DvrConfig cadastroDvr(const char *id, const char *nome, const char *ip) {
    DvrConfig config;
    config.id = QString::fromLatin1(id);
    config.nome = QString::fromUtf8(nome);
    config.ip = QString::fromLatin1(ip);
    return config;
}

QCoro::Task<> mostrarDvrInto(QWidget *host, bool &done, std::optional<DvrCadastroResultado> &saved) {
    saved = co_await mostrarDialogoCadastroDvr(host);
    done = true;
}

class DvrCadastroDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_addresses = &putInScope<LocalIpv4AddressSource, CadastroDvrAddresses>(QStringList{u"127.0.0.1"_qs});
        // No logged line may carry them either.
        registrarSenhaSecretaDeTeste(u"Segredo@99"_qs);
        registrarSenhaSecretaDeTeste(u"Segredo%4099"_qs);
        m_debugSink = addDebugPrintSink([this](const QString &line) { m_debugLines.append(line); });
        m_host.resize(1200, 800);
        m_host.show();
    }
    void TearDown() override {
        if (m_opening && !m_done) {
            for (QuarvDialogRoute *route : visibleRoutes()) {
                route->closeWith(std::nullopt);
            }
            EXPECT_TRUE(waitUntil([this] { return m_done; }));
        }
        m_opening.reset();
        pumpEvents();
        removeDebugPrintSink(m_debugSink);
        // No line shown or written in any of these tests carries the password.
        for (const QString &line : m_debugLines + m_messages + QStringList{lastMessage()}) {
            EXPECT_FALSE(line.contains(u"Segredo"_qs)) << line.toStdString();
        }
    }

    DvrCadastroDialog *open() {
        m_done = false;
        m_saved.reset();
        m_opening.emplace(mostrarDvrInto(&m_host, m_done, m_saved));
        QuarvDialogRoute *route = waitForRoute(DvrCadastroDialog::kSalvarEUsar);
        if (!route) {
            return nullptr;
        }
        auto *dialog = route->findChild<DvrCadastroDialog *>();
        waitUntil([dialog] { return dialog && dialog->isLoaded(); });
        return dialog;
    }
    static FormTextField *field(DvrCadastroDialog *dialog, const char *name) {
        return dialog->findChild<FormTextField *>(QString::fromLatin1(name));
    }
    static QString text(DvrCadastroDialog *dialog, const char *name) { return field(dialog, name)->text(); }
    static void save(DvrCadastroDialog *dialog) { click(findButton(dialog->window(), DvrCadastroDialog::kSalvarEUsar)); }
    bool waitForMessage(const QString &message) {
        const bool shown = waitUntil([&] { return lastMessage() == message; });
        m_messages.append(lastMessage());
        return shown;
    }

    CadastroDvrAddresses *m_addresses = nullptr;
    QStringList m_messages;
    QStringList m_debugLines;
    int m_debugSink = -1;
    QWidget m_host;
    bool m_done = false;
    std::optional<DvrCadastroResultado> m_saved;
    std::optional<QCoro::Task<>> m_opening;
};

}  // namespace

TEST_F(DvrCadastroDialogTest, OpeningWithNothingSavedShowsTheDefaultsAndTheLocalPrefix) {
    // A public address is passed over; the private one gives the prefix
    // (shown, never scanned here).
    m_addresses->set(QStringList{u"127.0.0.1"_qs, u"203.0.113.9"_qs, u"192.168.7.15"_qs});
    DvrCadastroDialog *dialog = open();
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->editingId());
    EXPECT_EQ(text(dialog, "nomeDvr"), u"DVR Intelbras"_qs);
    EXPECT_EQ(text(dialog, "ipDvr"), QString());
    EXPECT_EQ(text(dialog, "usuarioDvr"), u"admin"_qs);
    EXPECT_EQ(text(dialog, "senhaDvr"), QString());
    EXPECT_EQ(text(dialog, "prefixoRedeDvr"), u"192.168.7"_qs);
    EXPECT_EQ(dialog->canalTara(), 1);
    EXPECT_EQ(dialog->canalBruto(), 2);
    EXPECT_FALSE(dialog->findChild<QCheckBox *>(u"substreamDvr"_qs)->isChecked());
    EXPECT_FALSE(dialog->findChild<QWidget *>(u"dvrCadastrosSalvos"_qs)->isVisible());

    // The eye button shows and hides the typed password.
    QLineEdit *senha = field(dialog, "senhaDvr")->lineEdit();
    EXPECT_EQ(senha->echoMode(), QLineEdit::Password);
    senha->findChild<QAction *>(u"senhaDvrOlho"_qs)->trigger();
    EXPECT_EQ(senha->echoMode(), QLineEdit::Normal);
    senha->findChild<QAction *>(u"senhaDvrOlho"_qs)->trigger();
    EXPECT_EQ(senha->echoMode(), QLineEdit::Password);

    // With a last address stored (and still no DVR), it fills the IP field.
    click(findButton(dialog->window(), u"Cancelar"_qs));
    ASSERT_TRUE(waitUntil([&] { return m_done; }));
    runTask(DvrPreferences::salvarUltimoIp(u"127.0.0.103"_qs));
    dialog = open();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(text(dialog, "ipDvr"), u"127.0.0.103"_qs);
}

TEST_F(DvrCadastroDialogTest, ANewDvrIsSavedActiveWithItsPasswordOnlyInTheSecureStore) {
    DvrCadastroDialog *dialog = open();
    ASSERT_TRUE(dialog);
    field(dialog, "nomeDvr")->setText(u"  Balança rodoviária "_qs);
    field(dialog, "ipDvr")->setText(u" 127.0.0.101 "_qs);
    field(dialog, "prefixoRedeDvr")->setText(u" 127.0.0 "_qs);
    field(dialog, "senhaDvr")->setText(kSenhaTeste);
    dialog->findChild<QComboBox *>(u"canalTaraDvr"_qs)->setCurrentIndex(2);
    dialog->findChild<QComboBox *>(u"canalBrutoDvr"_qs)->setCurrentIndex(15);
    dialog->findChild<QCheckBox *>(u"substreamDvr"_qs)->setChecked(true);
    save(dialog);
    ASSERT_TRUE(waitUntil([&] { return m_done; }));
    ASSERT_TRUE(m_saved);

    const DvrConfig &config = m_saved->config;
    EXPECT_EQ(config.id.size(), 36);
    EXPECT_EQ(config.nome, u"Balança rodoviária"_qs);
    EXPECT_EQ(config.ip, u"127.0.0.101"_qs);
    EXPECT_EQ(config.usuario, u"admin"_qs);
    EXPECT_EQ(config.canalTara, 3);
    EXPECT_EQ(config.canalBruto, 16);
    EXPECT_EQ(config.prefixoRede, std::optional<QString>(u"127.0.0"_qs));
    EXPECT_TRUE(config.streamLeve);
    // The password as typed, blanks included.
    EXPECT_EQ(m_saved->senha, kSenhaTeste);
    EXPECT_EQ(runTask(DvrPreferences::carregarAtivo()), config);
    EXPECT_EQ(runTask(DvrPreferences::carregarUltimoIp()), std::optional<QString>(u"127.0.0.101"_qs));
    EXPECT_EQ(SecureStore::instance().read(DvrPreferences::kSenhaPrefix + config.id), kSenhaTeste);
    KeyValuePreferences &prefs = KeyValuePreferences::instance();
    for (const QString &key : prefs.keys()) {
        EXPECT_FALSE(prefs.value(key)->toString().contains(u"Segredo"_qs)) << key.toStdString();
    }
    ASSERT_FALSE(m_debugLines.isEmpty());
    EXPECT_EQ(m_debugLines.last(), u"DvrCadastro: salvo id="_qs + config.id + u" ip=127.0.0.101 usuario=admin"_qs);
}

TEST_F(DvrCadastroDialogTest, IncompleteFormsAreRefusedAndNothingIsSaved) {
    DvrCadastroDialog *dialog = open();
    ASSERT_TRUE(dialog);
    struct Case {
        const char *nome;
        const char *ip;
        const char *usuario;
        const char *senha;
        QString message;
    };
    const Case cases[] = {
        {"  ", "127.0.0.101", "admin", "x", DvrCadastroDialog::kPreencha},
        {"DVR", " ", "admin", "x", DvrCadastroDialog::kPreencha},
        {"DVR", "127.0.0.101", "", "x", DvrCadastroDialog::kPreencha},
        {"DVR", "127.0.0.101", "admin", "   ", DvrCadastroDialog::kInformeSenha},
        {"DVR", "127.0.0.101", "admin", "", DvrCadastroDialog::kInformeSenha},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        forgetLastFeedback();
        field(dialog, "nomeDvr")->setText(QString::fromUtf8(c.nome));
        field(dialog, "ipDvr")->setText(QString::fromUtf8(c.ip));
        field(dialog, "usuarioDvr")->setText(QString::fromUtf8(c.usuario));
        field(dialog, "senhaDvr")->setText(QString::fromUtf8(c.senha));
        save(dialog);
        EXPECT_TRUE(waitForMessage(c.message));
        // The form stays as it was.
        EXPECT_EQ(text(dialog, "nomeDvr"), QString::fromUtf8(c.nome));
    }
    EXPECT_FALSE(m_done);
    EXPECT_TRUE(runTask(DvrPreferences::carregarLista()).isEmpty());
}

TEST_F(DvrCadastroDialogTest, ItOpensOnTheActiveDvrAndEditingKeepsItsIdAndPlace) {
    DvrConfig a = cadastroDvr("a", "Entrada", "127.0.0.104");
    a.canalTara = 20;
    a.canalBruto = 0;
    a.prefixoRede = u"127.0.0"_qs;
    a.streamLeve = true;
    const DvrConfig b = cadastroDvr("b", "Saída", "127.0.0.105");
    runTask(DvrPreferences::salvarLista({a, b}));
    runTask(DvrPreferences::salvarIdAtivo(u"a"_qs));
    runTask(DvrPreferences::salvarSenha(u"a"_qs, kSenhaTeste));
    DvrCadastroDialog *dialog = open();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->editingId(), std::optional<QString>(u"a"_qs));
    EXPECT_EQ(text(dialog, "nomeDvr"), u"Entrada"_qs);
    EXPECT_EQ(text(dialog, "ipDvr"), u"127.0.0.104"_qs);
    EXPECT_EQ(text(dialog, "senhaDvr"), kSenhaTeste);
    EXPECT_EQ(text(dialog, "prefixoRedeDvr"), u"127.0.0"_qs);
    // Stored channels out of range show as the nearest offered one.
    EXPECT_EQ(dialog->canalTara(), 16);
    EXPECT_EQ(dialog->canalBruto(), 1);
    EXPECT_TRUE(dialog->findChild<QCheckBox *>(u"substreamDvr"_qs)->isChecked());
    EXPECT_TRUE(findButton(dialog, u"Entrada (127.0.0.104)"_qs)->isChecked());
    EXPECT_FALSE(findButton(dialog, u"Saída (127.0.0.105)"_qs)->isChecked());

    field(dialog, "nomeDvr")->setText(u"Entrada nova"_qs);
    save(dialog);
    ASSERT_TRUE(waitUntil([&] { return m_done; }));
    QList<DvrConfig> lista = runTask(DvrPreferences::carregarLista());
    ASSERT_EQ(lista.size(), 2);
    EXPECT_EQ(lista[0].id, u"a"_qs);
    EXPECT_EQ(lista[0].nome, u"Entrada nova"_qs);
    EXPECT_EQ(lista[0].canalTara, 16);
    EXPECT_EQ(lista[1], b);

    // "Novo DVR" then a save adds a new one, last and active; the prefix stays.
    dialog = open();
    ASSERT_TRUE(dialog);
    click(findButton(dialog, DvrCadastroDialog::kNovoDvr));
    EXPECT_FALSE(dialog->editingId());
    EXPECT_EQ(text(dialog, "senhaDvr"), QString());
    EXPECT_EQ(text(dialog, "prefixoRedeDvr"), u"127.0.0"_qs);
    field(dialog, "ipDvr")->setText(u"127.0.0.106"_qs);
    field(dialog, "senhaDvr")->setText(u"outra"_qs);
    save(dialog);
    ASSERT_TRUE(waitUntil([&] { return m_done; }));
    lista = runTask(DvrPreferences::carregarLista());
    ASSERT_EQ(lista.size(), 3);
    EXPECT_NE(lista[2].id, u"a"_qs);
    EXPECT_EQ(lista[2].ip, u"127.0.0.106"_qs);
    EXPECT_EQ(runTask(DvrPreferences::carregarIdAtivo()), std::optional<QString>(lista[2].id));
}

TEST_F(DvrCadastroDialogTest, DeletingRefillsFromTheActiveDvrOrStartsANewOne) {
    runTask(DvrPreferences::salvarLista({cadastroDvr("a", "A", "127.0.0.107"), cadastroDvr("b", "B", "127.0.0.108"),
                                         cadastroDvr("c", "C", "127.0.0.109")}));
    runTask(DvrPreferences::salvarIdAtivo(u"a"_qs));
    runTask(DvrPreferences::salvarSenha(u"a"_qs, u"senha-a"_qs));
    runTask(DvrPreferences::salvarSenha(u"b"_qs, u"senha-b"_qs));
    DvrCadastroDialog *dialog = open();
    ASSERT_TRUE(dialog);

    // Another DVR: the form is filled again from the active one.
    field(dialog, "nomeDvr")->setText(u"rascunho"_qs);
    runTask(dialog->excluir(u"c"_qs));
    EXPECT_EQ(dialog->editingId(), std::optional<QString>(u"a"_qs));
    EXPECT_EQ(text(dialog, "nomeDvr"), u"A"_qs);
    EXPECT_EQ(dialog->salvos().size(), 2);

    // The one being edited: the next active DVR, with its password.
    runTask(dialog->excluir(u"a"_qs));
    EXPECT_EQ(dialog->editingId(), std::optional<QString>(u"b"_qs));
    EXPECT_EQ(text(dialog, "ipDvr"), u"127.0.0.108"_qs);
    EXPECT_EQ(text(dialog, "senhaDvr"), u"senha-b"_qs);
    EXPECT_EQ(SecureStore::instance().read(DvrPreferences::kSenhaPrefix + u"a"_qs), std::nullopt);

    // The last one: a new DVR.
    runTask(dialog->excluir(u"b"_qs));
    EXPECT_FALSE(dialog->editingId());
    EXPECT_EQ(text(dialog, "nomeDvr"), u"DVR Intelbras"_qs);
    EXPECT_EQ(text(dialog, "senhaDvr"), QString());
    EXPECT_FALSE(dialog->findChild<QWidget *>(u"dvrCadastrosSalvos"_qs)->isVisible());
    EXPECT_EQ(runTask(DvrPreferences::carregarIdAtivo()), std::nullopt);

    click(findButton(dialog->window(), u"Cancelar"_qs));
    ASSERT_TRUE(waitUntil([&] { return m_done; }));
    EXPECT_FALSE(m_saved);
}

TEST_F(DvrCadastroDialogTest, ASavedChipFillsTheFormWithItsPasswordAndItsCrossDeletesThatDvr) {
    runTask(DvrPreferences::salvarLista({cadastroDvr("a", "A", "127.0.0.113"), cadastroDvr("b", "B", "127.0.0.114")}));
    runTask(DvrPreferences::salvarIdAtivo(u"a"_qs));
    runTask(DvrPreferences::salvarSenha(u"b"_qs, u"senha-b"_qs));
    DvrCadastroDialog *dialog = open();
    ASSERT_TRUE(dialog);
    const auto chipOf = [dialog](const QString &id) -> QWidget * {
        for (QWidget *chip : dialog->findChildren<QWidget *>(u"dvrSalvoChip"_qs)) {
            if (chip->isVisibleTo(dialog) && chip->property("dvrId").toString() == id) {
                return chip;
            }
        }
        return nullptr;
    };
    ASSERT_TRUE(chipOf(u"a"_qs) && chipOf(u"b"_qs));

    clickThroughWindow(chipOf(u"b"_qs)->findChild<QPushButton *>(u"dvrSalvoRotulo"_qs));
    ASSERT_TRUE(waitUntil([&] { return dialog->editingId() == std::optional<QString>(u"b"_qs); }));
    EXPECT_EQ(text(dialog, "ipDvr"), u"127.0.0.114"_qs);
    EXPECT_EQ(text(dialog, "senhaDvr"), u"senha-b"_qs);
    EXPECT_TRUE(chipOf(u"b"_qs)->findChild<QPushButton *>(u"dvrSalvoRotulo"_qs)->isChecked());
    EXPECT_FALSE(chipOf(u"a"_qs)->findChild<QPushButton *>(u"dvrSalvoRotulo"_qs)->isChecked());

    clickThroughWindow(chipOf(u"a"_qs)->findChild<QToolButton *>(u"dvrSalvoExcluir"_qs));
    ASSERT_TRUE(waitUntil([&] { return !chipOf(u"a"_qs) && dialog->salvos().size() == 1; }));
    EXPECT_EQ(runTask(DvrPreferences::carregarLista()).size(), 1);
}

TEST_F(DvrCadastroDialogTest, AFailedSaveShowsTheMaskedReasonAndKeepsTheForm) {
    putInScope<SecureStore, CadastroDvrFailingStore>();
    DvrCadastroDialog *dialog = open();
    ASSERT_TRUE(dialog);
    field(dialog, "ipDvr")->setText(u"127.0.0.102"_qs);
    field(dialog, "senhaDvr")->setText(kSenhaTeste);
    save(dialog);
    ASSERT_TRUE(waitUntil([&] { return lastFeedback().has_value(); }));
    EXPECT_TRUE(lastMessage().startsWith(u"Sem acesso a rtsp://"_qs)) << lastMessage().toStdString();
    EXPECT_FALSE(m_done);
    EXPECT_FALSE(dialog->isSaving());
    EXPECT_TRUE(findButton(dialog->window(), DvrCadastroDialog::kSalvarEUsar)->isEnabled());
    EXPECT_EQ(text(dialog, "senhaDvr"), kSenhaTeste);
}

TEST_F(DvrCadastroDialogTest, AnUnreadablePasswordStillOpensOnTheActiveDvr) {
    putInScope<SecureStore, CadastroDvrFailingStore>().failReads = true;
    runTask(DvrPreferences::salvarLista({cadastroDvr("a", "Entrada", "127.0.0.112")}));
    DvrCadastroDialog *dialog = open();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->editingId(), std::optional<QString>(u"a"_qs));
    EXPECT_EQ(text(dialog, "ipDvr"), u"127.0.0.112"_qs);
    EXPECT_EQ(text(dialog, "senhaDvr"), QString());
    EXPECT_TRUE(lastFeedback().has_value());
}

TEST_F(DvrCadastroDialogTest, ASearchOfTheTypedPrefixFindsAListenerAndSavesNothing) {
    // The typed prefix is this program's own loopback block: nothing else listens there.
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress(ownLoopbackIp(120)), 37777)) << listener.errorString().toStdString();
    DvrCadastroDialog *dialog = open();
    ASSERT_TRUE(dialog);
    field(dialog, "prefixoRedeDvr")->setText(u' ' + ownLoopbackNetwork() + u' ');
    runTask(dialog->buscarNaRede(), std::chrono::seconds(15));
    EXPECT_FALSE(dialog->isSearching());
    ASSERT_EQ(dialog->detectados().size(), 1);
    const DvrDispositivoDescoberto primeiro = dialog->detectados().first();
    EXPECT_EQ(primeiro.ip, ownLoopbackIp(120));
    EXPECT_TRUE(primeiro.provavelIntelbras());
    EXPECT_EQ(text(dialog, "ipDvr"), primeiro.ip);
    EXPECT_TRUE(lastMessage().startsWith(u"DVR Intelbras encontrado em "_qs + primeiro.ip + u" (portas "_qs))
        << lastMessage().toStdString();
    EXPECT_TRUE(runTask(DvrPreferences::carregarLista()).isEmpty());

    // A chip of the devices found puts its address back into the IP field.
    field(dialog, "ipDvr")->setText(QString());
    QAbstractButton *chip = dialog->findChild<QPushButton *>(u"dvrDetectadoChip"_qs);
    ASSERT_TRUE(chip);
    click(chip);
    EXPECT_EQ(text(dialog, "ipDvr"), primeiro.ip);
}

TEST_F(DvrCadastroDialogTest, ABlankPrefixWithoutAPrivateNetworkAsksForThePrefix) {
    // The machine has no private address here (loopback only): nothing to
    // scan, and the user is asked for the prefix.
    DvrCadastroDialog *dialog = open();
    ASSERT_TRUE(dialog);
    field(dialog, "ipDvr")->setText(u"127.0.0.111"_qs);
    runTask(dialog->buscarNaRede(), std::chrono::seconds(15));
    EXPECT_TRUE(waitForMessage(
        u"Nenhuma rede privada ativa neste computador. Informe o prefixo da rede (ex.: 192.168.0)."_qs));
    EXPECT_EQ(text(dialog, "ipDvr"), u"127.0.0.111"_qs);
    EXPECT_TRUE(dialog->detectados().isEmpty());
    EXPECT_EQ(findButton(dialog, DvrCadastroDialog::kProcurar)->isEnabled(), true);

    // A public or carrier prefix is refused with its reason, before any probe.
    field(dialog, "prefixoRedeDvr")->setText(u"100.64.0"_qs);
    runTask(dialog->buscarNaRede(), std::chrono::seconds(15));
    EXPECT_TRUE(waitForMessage(u"A busca só percorre a rede privada da empresa (10.x, 172.16 a 172.31, 192.168.x): "
                               u"100.64.0 é rede da operadora (CGNAT)."_qs));
    EXPECT_TRUE(dialog->detectados().isEmpty());
}
