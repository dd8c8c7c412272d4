#pragma once

#include "presentation/widgets/dialog/quarv_dialog_buttons.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"

#include <QByteArray>
#include <QIcon>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <tuple>

class QLabel;
class QVBoxLayout;

namespace qv {

class QuarvFlowLayout;

// What the device registration dialogs (scales, DVRs) share.

// The save button: the primary colour, the save icon, the label given.
QuarvFormCancelSaveOptions saveOptionsCadastroDispositivo(const QString &label, bool saving);

// 55 % of the window's width, between 420 and 760.
qreal larguraCadastroDispositivo(QWidget *parent);

// The registration dialog: the type and title given, the form in a scroll
// area, "Cancelar" and the save button with the label given, as wide as
// larguraCadastroDispositivo, up to 86 % of the height, no close button.
QuarvFormDialog::Config configCadastroDispositivo(QuarvDialogType type, const QString &title,
                                                  const QString &saveLabel, QWidget *parent);

// Builds the form with `montar` in a column (spacing 12, room on the right for
// the scroll bar) and puts it in the dialog's scroll area, which keeps its
// height whatever the form's.
void montarFormularioCadastroDispositivo(QuarvFormDialog *dialog,
                                         const std::function<void(QWidget *body, QVBoxLayout *layout)> &montar);

// Reads, in this order, the saved devices, the active one and what else the
// dialog remembers (the last port, the last address...), each reader given
// as a function; completes with all of them in that order.
template <typename Cadastro, typename... Lembrados>
QCoro::Task<std::tuple<QList<Cadastro>, std::optional<Cadastro>, Lembrados...>> lerCadastrosDispositivo(
    QCoro::Task<QList<Cadastro>> (*lerSalvos)(), QCoro::Task<std::optional<Cadastro>> (*lerAtivo)(),
    QCoro::Task<Lembrados> (*...lerLembrados)()) {
    QList<Cadastro> salvos = co_await lerSalvos();
    std::optional<Cadastro> ativo = co_await lerAtivo();
    // A braced list runs its readers left to right.
    std::tuple<Lembrados...> lembrados{co_await lerLembrados()...};
    co_return std::tuple_cat(std::make_tuple(std::move(salvos), std::move(ativo)), std::move(lembrados));
}

// Awaits the save of a device for `dialog`: true once it is stored and the
// dialog is still there. A failure while the dialog is there gives false and
// hands `aoFalhar` the message to show (`falhaPadrao` for an unexplained one).
QCoro::Task<bool> gravarCadastroDispositivo(QObject *dialog, QCoro::Task<> gravando, QString falhaPadrao,
                                            std::function<void(const QString &mensagem)> aoFalhar);

// Deletes the saved device `id`: awaits `removendo`, reads the devices again
// with `recarregar` and, when the form still edits that device, starts a new
// one with `novo`; it stops once `dialog` is gone.
QCoro::Task<> excluirCadastroDispositivo(QObject *dialog, QString id, QCoro::Task<> removendo,
                                         std::function<QCoro::Task<>()> recarregar,
                                         std::function<std::optional<QString>()> editando, std::function<void()> novo);

// A small heading inside the form (plain text, 12 pt, the muted colour).
QLabel *tituloPequenoCadastroDispositivo(const QString &text, QWidget *parent);

// The saved device with that id in a list of saved devices, or none.
template <typename Cadastro>
const Cadastro *cadastroComId(const QList<Cadastro> &cadastros, const QString &id) {
    const auto found = std::find_if(cadastros.cbegin(), cadastros.cend(),
                                    [&id](const Cadastro &cadastro) { return cadastro.id == id; });
    return found == cadastros.cend() ? nullptr : &*found;
}

// A saved device as its chip shows it: the chip's button runs aoEscolher, the
// cross beside it aoExcluir.
struct CadastroSalvoChip {
    QString id;
    QString rotulo;
    std::function<void()> aoEscolher;
    std::function<void()> aoExcluir;
};

// How the saved devices' list shows itself and what its "new" button does.
struct CadastrosSalvosConfig {
    QString titulo;
    QString rotuloNovo;
    std::function<void()> aoNovo;
    // The object names of the block and of the "new" button; each chip is
    // named `nomeChip` + "Chip", its button + "Rotulo" and its cross
    // + "Excluir", and holds the device's id in the property `propriedadeId`.
    QString nomeBloco;
    QString nomeNovo;
    QString nomeChip;
    QByteArray propriedadeId;
};

// The saved devices as chips under a heading, with the "new" button and a
// divider below them; hidden while there is no saved device.
class CadastrosSalvosLista : public QWidget {
    Q_OBJECT
public:
    static inline const QString kExcluir = QStringLiteral("Excluir");

    explicit CadastrosSalvosLista(CadastrosSalvosConfig config, QWidget *parent = nullptr);

    // Shows these chips in place of the ones shown; the chip of the device
    // being edited is checked.
    void mostrar(const QList<CadastroSalvoChip> &salvos, const std::optional<QString> &editando);

private:
    CadastrosSalvosConfig m_config;
    QWidget *m_chips = nullptr;
    QuarvFlowLayout *m_flow = nullptr;
};

// A device a search found, as its chip shows it; a click runs aoEscolher.
struct DispositivoEncontradoChip {
    QString rotulo;
    QIcon icone;
    // Set on the chip as properties (what the search learned of the device).
    QVariantMap propriedades;
    std::function<void()> aoEscolher;
};

// The devices a search found as chips, under a small heading when there is
// one; hidden while there is no device found.
class DispositivosEncontradosLista : public QWidget {
    Q_OBJECT
public:
    DispositivosEncontradosLista(const QString &titulo, const QString &nomeChip, QWidget *parent = nullptr);

    // Shows these chips in place of the ones shown.
    void mostrar(const QList<DispositivoEncontradoChip> &encontrados);

private:
    QString m_nomeChip;
    QWidget *m_chips = nullptr;
    QuarvFlowLayout *m_flow = nullptr;
};

}  // namespace qv
