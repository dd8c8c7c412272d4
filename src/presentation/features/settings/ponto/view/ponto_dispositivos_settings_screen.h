#pragma once

#include "domain/entities/ponto_dispositivo_config.h"
#include "services/ponto/ponto_tcp_service.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;

namespace qv {

class FormTextField;
class PontoDispositivoService;
class QuarvProgressRing;
class ScreenPageFrame;

// The settings page of the yard's time clocks: the registered devices, the
// default one (the clock the HR time-clock tab and the automatic import read)
// chosen by its radio, each device's last probe, and per device the
// connection test, the login test, editing and removal; "Adicionar
// dispositivo" opens the registration dialog. A device still on a factory
// password says so, with a way into its dialog to enter the real ones. Above
// the list, the keypad password given to every employee written to a clock,
// kept in this computer's secure store and never shown back. Opening the page probes every
// device, one after the other; a device that reports a serial number other
// than the stored one has the new number stored.
//
// Everything goes through the device store, which falls back to the local
// cache when the service cannot be reached; results that arrive after the
// page closed are dropped.
class PontoDispositivosSettingsScreen : public QWidget {
    Q_OBJECT
public:
    static inline const QString kTitulo = QStringLiteral("Dispositivos de ponto");
    static inline const QString kTestarTodos = QStringLiteral("Testar todos");
    static inline const QString kAdicionar = QStringLiteral("Adicionar dispositivo");
    static inline const QString kNenhum = QStringLiteral("Nenhum dispositivo de ponto");
    static inline const QString kSufixoPadrao = QStringLiteral(" · Padrão");
    static inline const QString kPadraoAtualizado = QStringLiteral("Dispositivo padrão atualizado.");
    static inline const QString kNaoTestado = QStringLiteral("Não testado");
    static inline const QString kSenhaTeclado = QStringLiteral("Senha do teclado do relógio");
    static inline const QString kSalvarSenhaTeclado = QStringLiteral("Salvar senha do teclado");
    static inline const QString kSenhaTecladoDefinida =
        QStringLiteral("Senha do teclado definida neste computador; vai com cada colaborador enviado ao relógio.");
    static inline const QString kSenhaTecladoAusente =
        QStringLiteral("Sem senha do teclado: nenhum colaborador é enviado ao relógio até ela ser definida.");
    static inline const QString kSenhaTecladoSalva = QStringLiteral("Senha do teclado salva.");
    static inline const QString kSenhaTecladoInvalida = QStringLiteral("Use de 4 a 8 dígitos.");
    static inline const QString kSenhaTecladoNaoGuardada =
        QStringLiteral("Não foi possível guardar a senha no cofre deste computador.");
    static inline const QString kSenhasDeFabrica = QStringLiteral("Senhas de fábrica em uso neste relógio");
    static inline const QString kInformarSenhas = QStringLiteral("Informar senhas");

    explicit PontoDispositivosSettingsScreen(QWidget *parent = nullptr);
    ~PontoDispositivosSettingsScreen() override;

    // "Não testado", "Online" (with " · " and the serial number it reported)
    // or "Offline".
    static QString textoStatus(const std::optional<PontoStatusConexao> &status);

    // Shown state (tests).
    bool isLoading() const { return m_loading; }
    bool isTestingAll() const { return m_testandoTodos; }
    const QList<PontoDispositivoConfig> &dispositivos() const { return m_dispositivos; }
    std::optional<QString> idPadrao() const { return m_idPadrao; }
    std::optional<PontoStatusConexao> statusDe(const QString &id) const;

    // The user's actions, as the page runs them.
    QCoro::Task<> carregar();
    QCoro::Task<> testarTodos();
    QCoro::Task<> testarUm(PontoDispositivoConfig dispositivo);
    QCoro::Task<> definirPadrao(PontoDispositivoConfig dispositivo);
    QCoro::Task<> testarAuth(PontoDispositivoConfig dispositivo);
    QCoro::Task<> adicionarOuEditar(std::optional<PontoDispositivoConfig> dispositivo);
    QCoro::Task<> remover(PontoDispositivoConfig dispositivo);
    // Keeps the typed keypad password in this computer's secure store; false
    // (with the reason under the field) when it is not 4 to 8 digits or the
    // store refused it.
    bool salvarSenhaTeclado();

Q_SIGNALS:
    // After every load (tests wait on it).
    void carregado();
    // After every probe's result is kept.
    void testado(const QString &id);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Made on first use, kept for the page's life (and by the dialogs and
    // probes still running when it closes).
    std::shared_ptr<PontoDispositivoService> store();
    void render();
    void renderTestarTodos();
    void buildTitleBar(ScreenPageFrame &frame);
    QWidget *buildSenhaTeclado();
    void renderSenhaTeclado();
    QWidget *buildCartaoDispositivo(const PontoDispositivoConfig &dispositivo);
    void placeAddButton();

    std::shared_ptr<PontoDispositivoService> m_store;
    bool m_loading = true;
    bool m_testandoTodos = false;
    QList<PontoDispositivoConfig> m_dispositivos;
    std::optional<QString> m_idPadrao;
    QHash<QString, PontoStatusConexao> m_status;

    QScrollArea *m_scroll = nullptr;
    QPushButton *m_adicionar = nullptr;
    QToolButton *m_testarTodosBotao = nullptr;
    QuarvProgressRing *m_testarTodosProgresso = nullptr;
    FormTextField *m_senhaTeclado = nullptr;
    QLabel *m_senhaTecladoEstado = nullptr;
};

}  // namespace qv
