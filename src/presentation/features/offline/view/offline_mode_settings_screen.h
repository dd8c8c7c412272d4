/*
 * Declares the settings page for the offline mode, the fixed Portuguese texts it shows and the
 * hooks that open its queue screens. The page keeps its state in plain members, which const
 * getters expose, apart from the pointers to the widgets that display it. Reading, saving,
 * refreshing and opening a queue are QCoro tasks, so control can return to the event loop in the
 * middle of each one. Callers can follow the outcome through the getters together with rendered(),
 * and learn from closed() that the page is gone.
 */
#pragma once

#include "presentation/widgets/paint/quarv_icon.h"

#include <QDateTime>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

// Forward declarations are enough because the widgets appear here only as pointers. QuarvGlyph is
// passed by value to buildQueueCard(), which is why its header is included above.
class QAbstractButton;
class QCheckBox;
class QProgressBar;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace qv {

// Static inline members give the whole program one copy of each text without a definition in a
// source file. Several are sentence fragments whose leading or trailing spaces belong to the final
// wording, so trimming them would run words and numbers together.
struct OfflineModeSettingsTexts {
    static inline const QString kTitle = QStringLiteral("Modo offline");
    static inline const QString kBack = QStringLiteral("Voltar");
    static inline const QString kRetry = QStringLiteral("Tentar novamente");
    static inline const QString kLoadFailed = QStringLiteral("Não foi possível ler os dados do modo offline.");

    static inline const QString kPasswordCard = QStringLiteral("Senha de acesso offline");
    static inline const QString kPasswordSet = QStringLiteral("Senha já definida. Informe uma nova para alterar.");
    // Four notes cover two independent questions: whether a password is set here, and whether a
    // configured default stands behind it. The variants "WithoutDefault" must not mention a
    // default, as the user would then look for a password that does not exist.
    static inline const QString kPasswordLostWithDefault =
        QStringLiteral("Se a senha se perder após uma atualização, vale a senha padrão configurada, ou defina uma "
                       "nova aqui.");
    static inline const QString kPasswordLostWithoutDefault =
        QStringLiteral("Se a senha se perder após uma atualização, defina uma nova aqui.");
    static inline const QString kNoPasswordWithDefault =
        QStringLiteral("Enquanto nenhuma senha for definida aqui, vale a senha padrão configurada.");
    static inline const QString kNoPasswordWithoutDefault =
        QStringLiteral("Nenhuma senha definida: a primeira entrada no modo offline cria a senha, ou defina uma "
                       "aqui.");
    static inline const QString kCurrentPassword = QStringLiteral("Senha offline atual");
    // Names the two changes that ask for the current offline password: a new receipt password and
    // switching the restriction off. Switching it on is not listed, so this text has to change
    // along with that rule.
    static inline const QString kRestrictedCurrentNote =
        QStringLiteral("Para trocar a senha do cupom ou desligar o modo restrito, informe a senha offline atual.");
    static inline const QString kNewPassword = QStringLiteral("Nova senha offline");
    static inline const QString kConfirmPassword = QStringLiteral("Confirmar senha");
    static inline const QString kSavePassword = QStringLiteral("Salvar senha");
    static inline const QString kPasswordMismatch = QStringLiteral("As senhas não coincidem.");
    static inline const QString kPasswordSaved = QStringLiteral("Senha offline salva.");

    static inline const QString kRestrictedCard = QStringLiteral("Compra offline restrita");
    static inline const QString kRestrictedText =
        QStringLiteral("Com esta opcao ligada, a compra e o cupom impresso ocultam valores. O QR do cupom abre uma "
                       "pagina que so revela os dados completos (incluindo PIX) apos a senha abaixo. Sem a senha "
                       "correta, a pagina nao exibe nada.");
    static inline const QString kRestrictedSwitch = QStringLiteral("Ativar modo offline restrito");
    static inline const QString kRevealSet =
        QStringLiteral("Senha do cupom ja definida. Informe uma nova para alterar.");
    // The rule of at least 10 characters with letters and digits is spelled out in this text, so a
    // change of the rule has to be made here as well. It also tells the user that receipts already
    // printed keep opening with the old password.
    static inline const QString kRevealWeak =
        QStringLiteral("A senha do cupom definida é fraca: defina uma nova com pelo menos 10 caracteres, com letras e "
                       "números. Os cupons já impressos continuam abrindo com a senha antiga; o próximo cupom pede a "
                       "nova.");
    // Counterpart of kRevealOptional: this one speaks for the restricted mode being on, the other
    // for it being off.
    static inline const QString kRevealRequired =
        QStringLiteral("Obrigatorio: defina a senha para exibir o cupom na pagina.");
    static inline const QString kRevealOptional = QStringLiteral("Opcional enquanto o restrito estiver desligado.");
    static inline const QString kRevealPassword = QStringLiteral("Senha para exibir o cupom na pagina");
    static inline const QString kRevealConfirm = QStringLiteral("Confirmar senha do cupom");
    static inline const QString kSaveRestricted = QStringLiteral("Salvar restricao e senha do cupom");
    static inline const QString kRestrictedSavedOn =
        QStringLiteral("Modo offline restrito salvo. A senha protege o cupom na pagina web.");
    static inline const QString kRestrictedSavedOff =
        QStringLiteral("Configuracao do modo offline restrito atualizada.");

    static inline const QString kCatalogCard = QStringLiteral("Catálogo offline");
    static inline const QString kCatalogNever = QStringLiteral("Nunca atualizado.");
    // Ends in a space because the time follows directly; kCatalogNever is a full sentence and
    // takes no time.
    static inline const QString kCatalogUpdated = QStringLiteral("Última atualização: ");
    static inline const QString kRefreshCatalog = QStringLiteral("Atualizar materiais no aparelho");

    static inline const QString kPricesCard = QStringLiteral("Preços de compra pendentes");
    // Starts with a space so that a count can go straight in front: 3 reads "3 preço(s)
    // alterado(s) no offline para enviar ao servidor." The "(s)" serves singular and plural alike.
    // The "None" texts are whole sentences and take no number.
    static inline const QString kPricesSome = QStringLiteral(" preço(s) alterado(s) no offline para enviar ao servidor.");
    static inline const QString kPricesNone = QStringLiteral("Nenhuma alteração de emergência.");
    static inline const QString kPayeesCard = QStringLiteral("Cadastros PIX / Conta pendentes");
    static inline const QString kPayeesSome = QStringLiteral(" cadastro(s) para revisar e enviar.");
    static inline const QString kPayeesNone = QStringLiteral("Nenhum cadastro pendente.");
    static inline const QString kOrdersCard = QStringLiteral("Pedidos aguardando envio");
    static inline const QString kOrdersSome = QStringLiteral(" pedido(s) aguardando envio.");
    static inline const QString kOrdersNone = QStringLiteral("Nenhum pedido pendente.");

    // First of the pieces of one sentence with a count between each pair. With 12, 340 and 5 it
    // reads "Catalogo atualizado: 12 fornecedores, 340 materiais, 5 cadastros PIX/conta."
    static inline const QString kCatalogRefreshed = QStringLiteral("Catalogo atualizado: ");
    static inline const QString kCatalogSuppliers = QStringLiteral(" fornecedores, ");
    static inline const QString kCatalogMaterials = QStringLiteral(" materiais, ");
    // Alternative ending to kCatalogPayees, for a refresh that found no new payees online and kept
    // the list on the device.
    static inline const QString kCatalogPayeesKept =
        QStringLiteral(" cadastros PIX/conta (nenhum novo online; mantivemos a lista que ja estava no aparelho).");
    static inline const QString kCatalogPayees = QStringLiteral(" cadastros PIX/conta.");
};

// The screens the three queue cards open (each taken over by the router and
// awaited until it closes). A missing one opens the not-available page.
struct OfflineModeSettingsQueuePages {
    // Test each function before calling it: an empty std::function throws std::bad_function_call
    // when invoked.
    std::function<QWidget *()> prices;
    std::function<QWidget *()> payees;
    std::function<QWidget *()> orders;

    // The offline mode's own screens.
    static OfflineModeSettingsQueuePages standard();
};

// "Modo offline" of the settings: the offline password, the restricted
// offline purchase with its receipt reveal password, the local catalogue
// copy refreshed on demand, and the three queues of offline work waiting for
// upload (emergency prices, payees, orders), each opening its own screen.
// The figures are read when the screen opens and again after each queue
// screen closes; a failed read shows its message with "Tentar novamente".
// Every operation ends in the status line; nothing is thrown out of here.
// Opened as a pushed page; closed() when it goes away.
class OfflineModeSettingsScreen : public QWidget {
    Q_OBJECT
public:
    explicit OfflineModeSettingsScreen(QWidget *parent = nullptr);
    explicit OfflineModeSettingsScreen(OfflineModeSettingsQueuePages pages, QWidget *parent = nullptr);
    ~OfflineModeSettingsScreen() override;

    // True from construction on. Until the first read is done, a count of 0 or a false flag means
    // "not read yet" rather than "nothing there".
    bool isLoading() const { return m_loading; }
    bool loadFailed() const { return m_loadFailed; }
    bool hasPassword() const { return m_hasPassword; }
    bool isRestricted() const { return m_restricted; }
    bool hasRevealPassword() const { return m_hasRevealPassword; }
    bool revealPasswordIsWeak() const { return m_revealWeak; }
    int pendingOrders() const { return m_pendingOrders; }
    int pendingPayees() const { return m_pendingPayees; }
    int pendingPrices() const { return m_pendingPrices; }
    // Returns a reference to the member, so its content can change with a later read and it ends
    // with the screen. Copy the value to keep it across a co_await.
    const std::optional<QDateTime> &catalogUpdatedAt() const { return m_catalogUpdatedAt; }
    const std::optional<QString> &status() const { return m_status; }

    // The figures read again (as on opening).
    QCoro::Task<> loadMeta();
    // The buttons' actions.
    QCoro::Task<> savePassword();
    // Member coroutines hold a plain this pointer, which does not keep the widget alive. Code that
    // resumes after a co_await must know that the screen still exists before it touches a member.
    QCoro::Task<> saveRestrictedSettings();
    QCoro::Task<> refreshCatalog();
    // A queue card's tap: its screen, then the figures again once it closed.
    QCoro::Task<> openQueue(std::function<QWidget *()> page, QString title);

    QAbstractButton *pricesCard() const { return m_pricesCard; }
    QAbstractButton *payeesCard() const { return m_payeesCard; }
    QAbstractButton *ordersCard() const { return m_ordersCard; }

Q_SIGNALS:
    // The page went away (popped or deleted).
    void closed();
    // The figures or a status were drawn again (tests wait for it).
    void rendered();

private:
    QWidget *buildContent();
    QWidget *buildPasswordCard(QWidget *parent);
    QWidget *buildRestrictedCard(QWidget *parent);
    QWidget *buildCatalogCard(QWidget *parent);
    // Returns the card itself and hands back its two changing labels through the last two
    // parameters. That lets one builder serve all three queues while m_pricesSubtitle,
    // m_pricesBadge and their counterparts can still be updated later.
    QAbstractButton *buildQueueCard(QWidget *parent, const QString &objectName, const QString &title,
                                    QuarvGlyph glyph, QLabel **subtitle, QLabel **badge);
    // An empty optional stands for no status at all, which stays distinct from an empty text.
    void setStatus(std::optional<QString> text);
    void render();

    // openQueue() takes its function by value, so the coroutine owns a copy while it waits and
    // does not depend on this member.
    OfflineModeSettingsQueuePages m_pages;
    // Starts true so that the state is already right before the first loadMeta() has run.
    bool m_loading = true;
    bool m_loadFailed = false;
    QString m_loadError;
    bool m_hasPassword = false;
    bool m_restricted = false;
    // Presence and weakness are separate flags because a weak receipt password is still a password
    // that is set, as kRevealWeak tells the user.
    bool m_hasRevealPassword = false;
    bool m_revealWeak = false;
    // Busy flags for the two longer actions, each with a button and a progress bar among the
    // widgets below. They are separate because a refresh and a save can be under way
    // independently.
    bool m_refreshing = false;
    bool m_savingRestricted = false;
    int m_pendingOrders = 0;
    int m_pendingPayees = 0;
    int m_pendingPrices = 0;
    std::optional<QDateTime> m_catalogUpdatedAt;
    std::optional<QString> m_status;

    // The widget pointers from here on start null and must not be used before the content has been
    // built.
    QStackedWidget *m_body = nullptr;
    QLabel *m_loadErrorLabel = nullptr;
    QLabel *m_passwordNote = nullptr;
    QWidget *m_currentPasswordRow = nullptr;
    QLineEdit *m_currentPassword = nullptr;
    QLineEdit *m_newPassword = nullptr;
    QLineEdit *m_confirmPassword = nullptr;
    QCheckBox *m_restrictedSwitch = nullptr;
    QLabel *m_revealNote = nullptr;
    QWidget *m_restrictedCurrentRow = nullptr;
    // Takes the offline password, not the receipt password, although it sits among the restricted
    // fields. It is a different input from m_currentPassword, which belongs to the password
    // change.
    QLineEdit *m_restrictedCurrentPassword = nullptr;
    QLineEdit *m_revealPassword = nullptr;
    QLineEdit *m_revealConfirm = nullptr;
    QPushButton *m_saveRestricted = nullptr;
    QProgressBar *m_savingRestrictedBusy = nullptr;
    QLabel *m_catalogTime = nullptr;
    QPushButton *m_refreshButton = nullptr;
    QProgressBar *m_refreshBusy = nullptr;
    QAbstractButton *m_pricesCard = nullptr;
    QAbstractButton *m_payeesCard = nullptr;
    QAbstractButton *m_ordersCard = nullptr;
    QLabel *m_pricesSubtitle = nullptr;
    QLabel *m_payeesSubtitle = nullptr;
    QLabel *m_ordersSubtitle = nullptr;
    QLabel *m_pricesBadge = nullptr;
    QLabel *m_payeesBadge = nullptr;
    QLabel *m_ordersBadge = nullptr;
    QLabel *m_statusLabel = nullptr;
    QScrollArea *m_scroll = nullptr;
};

// The settings hub's "Modo offline" page.
QWidget *createOfflineModeSettingsPage();

// The subtitles of the queue cards for a count.
QString offlineSettingsPricesSubtitle(int count);
// Depends on the count alone, so the wording can be checked without creating the screen.
QString offlineSettingsPayeesSubtitle(int count);
QString offlineSettingsOrdersSubtitle(int count);

}  // namespace qv
