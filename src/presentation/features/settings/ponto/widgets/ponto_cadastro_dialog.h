#pragma once

#include "domain/entities/ponto_dispositivo_config.h"
#include "presentation/features/settings/ponto/state/ponto_cadastro_form.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"
#include "services/ponto/ponto_tcp_service.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace qv {

class FormTextField;
class PontoDispositivoService;
class QuarvProgressRing;

// The form in which one time clock (an Evo / Henry REP on the local network)
// is added or edited: its address and logins, the day its punches are
// imported from, its registration mode (read from and written to the device's
// web panel), and the network search, the connection test and the login test.
// Saving probes the device once more for its serial number (an offline device
// is saved all the same), stores the record through the device store and
// closes with the stored record.
//
// Every action writes its outcome to the status line at the foot of the
// form; failures keep the dialog open with every field as typed. Each action
// disables only its own button, so a search may run during a test; the last
// one to end writes the status. An answer that arrives after the dialog closed
// is dropped.
class PontoCadastroDialog : public QuarvFormDialog {
    Q_OBJECT
public:
    PontoCadastroDialog(std::optional<PontoDispositivoConfig> existente, std::shared_ptr<PontoDispositivoService> store,
                        QWidget *parent = nullptr);

    // The form's values now, and the record they make.
    PontoCadastroCampos campos() const;
    PontoConfigMontada montarConfig(bool temporario) const;
    bool isEditing() const { return m_existente.has_value(); }

    // Shown state (tests).
    std::optional<QString> status() const { return m_status; }
    const QList<PontoDispositivoDescoberto> &encontrados() const { return m_encontrados; }
    PontoModoRegistroRep modo() const { return m_modo; }
    std::optional<QDate> importarDesde() const { return m_importarDesde; }
    bool isSearching() const { return m_buscando; }
    bool isTesting() const { return m_testando; }
    bool isTestingAuth() const { return m_testandoAuth; }
    bool isSaving() const { return m_salvando; }
    bool isReadingMode() const { return m_lendoModo; }
    bool isApplyingMode() const { return m_aplicandoModo; }

    // The network searched: this computer's private /24 when none; without
    // one the dialog asks for it (the "Prefixo da rede" field).
    void setPrefixoBusca(std::optional<QString> prefixo) { m_prefixoBusca = std::move(prefixo); }

    // The user's actions, as the buttons run them.
    QCoro::Task<> testar();
    QCoro::Task<> testarAuth();
    QCoro::Task<> buscarNaRede();
    void aplicarDescoberto(const PontoDispositivoDescoberto &descoberto);
    QCoro::Task<> lerModoDoRep();
    QCoro::Task<> aplicarModoNoRep();
    QCoro::Task<> escolherImportarDesde();
    QCoro::Task<> salvar();

Q_SIGNALS:
    // After every change of the shown state (tests wait on it).
    void estadoMudou();

private:
    void buildForm(QWidget *body, QVBoxLayout *layout);
    void preencher(const PontoCadastroCampos &campos);
    void setStatus(std::optional<QString> status);
    void renderBotoes();
    void renderModo();
    void renderImportarDesde();
    void renderEncontrados();
    void renderAcoesRodape();

    std::optional<PontoDispositivoConfig> m_existente;
    std::shared_ptr<PontoDispositivoService> m_store;
    std::optional<QString> m_prefixoBusca;
    // Shown once a search found no private network of this computer.
    FormTextField *m_prefixoCampo = nullptr;

    // The state besides the text fields.
    PontoModoRegistroRep m_modo = PontoModoRegistroRep::facial;
    std::optional<QDate> m_importarDesde;
    QList<PontoDispositivoDescoberto> m_encontrados;
    std::optional<QString> m_status;
    bool m_buscando = false;
    bool m_testando = false;
    bool m_testandoAuth = false;
    bool m_salvando = false;
    bool m_lendoModo = false;
    bool m_aplicandoModo = false;
    bool m_rendering = false;

    // The controls.
    FormTextField *m_nome = nullptr;
    FormTextField *m_ip = nullptr;
    FormTextField *m_porta = nullptr;
    FormTextField *m_usuarioLogin = nullptr;
    FormTextField *m_senhaLogin = nullptr;
    FormTextField *m_usuarioWeb = nullptr;
    FormTextField *m_senhaWeb = nullptr;
    FormTextField *m_numeroSerie = nullptr;
    QLabel *m_importarDesdeRotulo = nullptr;
    QComboBox *m_modoCombo = nullptr;
    QLabel *m_modoAjuda = nullptr;
    QPushButton *m_lerModo = nullptr;
    QuarvProgressRing *m_lerModoProgresso = nullptr;
    QPushButton *m_aplicarModo = nullptr;
    QuarvProgressRing *m_aplicarModoProgresso = nullptr;
    QPushButton *m_buscar = nullptr;
    QuarvProgressRing *m_buscarProgresso = nullptr;
    QPushButton *m_testar = nullptr;
    QPushButton *m_testarAuth = nullptr;
    QWidget *m_encontradosBloco = nullptr;
    QVBoxLayout *m_encontradosLista = nullptr;
    QLabel *m_statusRotulo = nullptr;
};

// Opens the dialog over the root window (a click outside does not close it)
// to add a device (`existente` none) or edit one, saving through `store`;
// completes with the stored record, or none when the user cancelled.
QCoro::Task<std::optional<PontoDispositivoConfig>> mostrarDialogoCadastroPonto(
    QWidget *context, std::optional<PontoDispositivoConfig> existente, std::shared_ptr<PontoDispositivoService> store);

}  // namespace qv
