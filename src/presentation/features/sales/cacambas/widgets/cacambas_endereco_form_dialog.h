#pragma once

// The create and edit dialog of a client's delivery address: the client, the
// address parts with the postal-code lookup (typing eight digits or "Buscar
// CEP" fills street, district, city and state), the coordinates chosen on the
// map pin picker, and the principal flag. "Salvar" sends from inside the
// dialog: a create without client or a refusal is shown in the dialog with
// every field kept; a success closes it, reports its message and reloads the
// screen's lists. While the request runs the buttons are disabled and a
// second press sends nothing.
#include "presentation/features/sales/cacambas/controller/cacambas_geocoding_service.h"
#include "presentation/features/sales/cacambas/state/cacambas_enderecos_rules.h"
#include "presentation/features/sales/cacambas/widgets/cacambas_mapa_pino_dialog.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"

#include <QJsonObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QToolButton;

namespace qv {

class CacambasController;
class FormTextField;
class QuarvDialogPrimaryButton;
class QuarvDialogSecondaryButton;
class QuarvProgressRing;

// How the address dialogs open the map pin picker (tests put their own).
using CacambasPinoPicker = std::function<QCoro::Task<std::optional<cacambas::MapaPinoResultado>>(
    QWidget *context, QString query, QString cep, std::optional<cacambas::GeoPoint> initialPoint,
    cacambas::MapaPinoOpcoes opcoes)>;

// What the address list and its dialogs use besides the controller.
struct CacambasEnderecosDeps {
    // Empty: cacambas::pickCoordinatesOnMap.
    CacambasPinoPicker picker;
    // None: the build's hosts (CacambasGeocodingSettings::fromBuild) when a
    // dialog opens.
    std::optional<cacambas::CacambasGeocodingSettings> geocoding;

    CacambasPinoPicker pickerOrDefault() const;
    cacambas::CacambasGeocodingService geocodingService() const;
};

class CacambaEnderecoFormDialog : public QuarvFormDialog {
    Q_OBJECT
public:
    enum class Modo { cadastro, edicao };

    CacambaEnderecoFormDialog(CacambasController &controller, Modo modo, cacambas::FormularioEndereco formulario,
                              CacambasEnderecosDeps deps = {}, QWidget *parent = nullptr);

    // "Salvar" / "Salvar alterações".
    QCoro::Task<> salvar();
    // The postal-code lookup of the field's text ("Buscar CEP", or eight new
    // digits typed).
    QCoro::Task<> lookupCep();
    // "Pôr pino no mapa" and "Limpar coordenadas".
    QCoro::Task<> porPinoNoMapa();
    void limparCoordenadas();

    // What the dialog holds now.
    cacambas::FormularioEndereco formulario() const;
    Modo modo() const { return m_modo; }
    bool isSaving() const { return m_saving; }
    bool isLookingUp() const { return m_consultandoCep; }
    QString ultimoCepConsultado() const { return m_ultimoCep; }

    // The controls (tests).
    QComboBox *clienteCombo() const { return m_cliente; }
    FormTextField *nomeLocalField() const { return m_nomeLocal; }
    FormTextField *ruaField() const { return m_rua; }
    FormTextField *numeroField() const { return m_numero; }
    FormTextField *complementoField() const { return m_complemento; }
    FormTextField *bairroField() const { return m_bairro; }
    FormTextField *cidadeField() const { return m_cidade; }
    FormTextField *ufField() const { return m_uf; }
    FormTextField *cepField() const { return m_cep; }
    QToolButton *buscarCepButton() const { return m_buscarCep; }
    QLabel *coordenadasLabel() const { return m_coordenadas; }
    QuarvDialogSecondaryButton *porPinoButton() const { return m_porPino; }
    QuarvDialogSecondaryButton *limparCoordenadasButton() const { return m_limpar; }
    QCheckBox *principalCheck() const { return m_principal; }
    QLabel *erroLabel() const { return m_erro; }
    QuarvDialogPrimaryButton *salvarButton() const { return m_salvar; }
    QuarvDialogSecondaryButton *cancelarButton() const { return m_cancelar; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void escreverFormulario(const cacambas::FormularioEndereco &form);
    void aoMudarCep();
    void setCepMessage(const QString &message);
    void renderCoordenadas();
    void renderBuscaCep();
    void setSaving(bool saving);
    void setPickingPin(bool picking);
    void mostrarErro(const QString &mensagem);
    QString rotuloSalvar() const;

    QPointer<CacambasController> m_controller;
    Modo m_modo;
    CacambasEnderecosDeps m_deps;
    cacambas::CacambasGeocodingService m_geocoding;
    cacambas::FormularioEndereco m_inicial;
    // Shown only; the map picker fills them.
    QString m_latitude;
    QString m_longitude;
    QString m_ultimoCep;
    bool m_consultandoCep = false;
    bool m_escrevendo = false;
    bool m_saving = false;
    bool m_pickingPin = false;

    QComboBox *m_cliente = nullptr;
    FormTextField *m_nomeLocal = nullptr;
    FormTextField *m_rua = nullptr;
    FormTextField *m_numero = nullptr;
    FormTextField *m_complemento = nullptr;
    FormTextField *m_bairro = nullptr;
    FormTextField *m_cidade = nullptr;
    FormTextField *m_uf = nullptr;
    FormTextField *m_cep = nullptr;
    QToolButton *m_buscarCep = nullptr;
    QuarvProgressRing *m_buscarCepProgresso = nullptr;
    QLabel *m_coordenadas = nullptr;
    QuarvDialogSecondaryButton *m_porPino = nullptr;
    QuarvDialogSecondaryButton *m_limpar = nullptr;
    QCheckBox *m_principal = nullptr;
    QLabel *m_erro = nullptr;
    QuarvDialogPrimaryButton *m_salvar = nullptr;
    QuarvDialogSecondaryButton *m_cancelar = nullptr;
    QuarvProgressRing *m_salvarProgresso = nullptr;
};

// "Cadastrar endereço" over `context` (a tap outside does not close it);
// completes true once an address was created.
QCoro::Task<bool> showCadastrarEnderecoDialog(QWidget *context, CacambasController &controller,
                                              CacambasEnderecosDeps deps = {});

// "Editar endereço" of a stored address; a record without an id above 0 only
// tells "Não foi possível identificar o endereço para edição.". Completes true
// once the change was stored.
QCoro::Task<bool> showEditarEnderecoDialog(QWidget *context, CacambasController &controller, QJsonObject row,
                                           CacambasEnderecosDeps deps = {});

}  // namespace qv
