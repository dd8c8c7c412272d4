#pragma once

// "Alocar caçamba": places an available dumpster at a client's address. The
// dialog offers the available dumpsters, every address and the clients; the
// client follows the chosen address (an address without owner clears it) and
// may be changed without touching the address. "Alocar" sends from inside the
// dialog: while the request runs the dialog is busy and a second press sends
// nothing; a failure is told in the dialog with every value kept; a success
// closes it, reports it and reloads the screen's lists. A press makes the
// placement's Idempotency-Key and a retry of the same values sends the same
// one, so a repeat after a lost answer is not a second placement; a retry with
// any value changed is another placement with a new key.

#include "core/utils/idempotency_key.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QComboBox;
class QLabel;
class QToolButton;

namespace qv {

class CacambasController;
class CacambasDataHoraField;
class FormTextField;
class QuarvDialogPrimaryButton;
class QuarvDialogSecondaryButton;
class QuarvProgressRing;

class CacambaAlocarDialog : public QuarvFormDialog {
    Q_OBJECT
public:
    // `ofertadas`: the available dumpsters (not empty); the addresses and
    // clients are the controller's. Delivery starts at Clock::current().
    CacambaAlocarDialog(CacambasController &controller, QList<QJsonObject> ofertadas, QWidget *parent = nullptr);

    // "Alocar".
    QCoro::Task<> alocar();

    // The working values.
    qint64 cacambaId() const { return m_cacambaId; }
    qint64 enderecoId() const { return m_enderecoId; }
    std::optional<qint64> clienteId() const { return m_clienteId; }
    QDateTime entrega() const;
    std::optional<QDateTime> previsaoColeta() const { return m_previsao; }
    QString observacao() const;
    // The key of the placement last pressed; empty before the first press.
    QString chaveIdempotencia() const { return m_chave.current(); }
    bool isSaving() const { return m_saving; }

    void setPrevisaoColeta(std::optional<QDateTime> previsao);

    // The controls (tests).
    QComboBox *cacambaCombo() const { return m_cacamba; }
    QComboBox *enderecoCombo() const { return m_endereco; }
    QComboBox *clienteCombo() const { return m_cliente; }
    CacambasDataHoraField *entregaField() const { return m_entrega; }
    QToolButton *previsaoButton() const { return m_previsaoBotao; }
    QToolButton *limparPrevisaoButton() const { return m_limparPrevisao; }
    FormTextField *observacaoField() const { return m_observacao; }
    QLabel *erroLabel() const { return m_erro; }
    QuarvDialogPrimaryButton *alocarButton() const { return m_alocar; }
    QuarvDialogSecondaryButton *cancelarButton() const { return m_cancelar; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void escolherEndereco(int index);
    void escolherCliente(int index);
    void mostrarCliente();
    QCoro::Task<> escolherPrevisao();
    void setSaving(bool saving);
    void mostrarErro(const QString &mensagem);

    QPointer<CacambasController> m_controller;
    QList<QJsonObject> m_ofertadas;
    QList<QJsonObject> m_enderecos;
    qint64 m_cacambaId = 0;
    qint64 m_enderecoId = 0;
    std::optional<qint64> m_clienteId;
    std::optional<QDateTime> m_previsao;
    // The placement's key, which belongs to the values sent under it.
    PayloadKey m_chave;
    bool m_saving = false;
    bool m_escolhendoPrevisao = false;

    QComboBox *m_cacamba = nullptr;
    QComboBox *m_endereco = nullptr;
    QComboBox *m_cliente = nullptr;
    CacambasDataHoraField *m_entrega = nullptr;
    QToolButton *m_previsaoBotao = nullptr;
    QToolButton *m_limparPrevisao = nullptr;
    FormTextField *m_observacao = nullptr;
    QLabel *m_erro = nullptr;
    QuarvDialogPrimaryButton *m_alocar = nullptr;
    QuarvDialogSecondaryButton *m_cancelar = nullptr;
    QuarvProgressRing *m_progresso = nullptr;
};

// The allocate flow over `context`: with no available dumpster, or no
// address, it only tells why; else it opens the dialog. Completes true once a
// dumpster was placed.
QCoro::Task<bool> showAlocarCacambaDialog(QWidget *context, QPointer<CacambasController> controller);

}  // namespace qv
