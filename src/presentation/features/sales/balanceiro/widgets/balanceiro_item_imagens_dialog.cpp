/*
 * Loads the pictures of an item and shows them in a dialog built from whatever arrived.
 * mostrarImagensItemBalanceiro drives the flow: it takes the records out of the item, awaits
 * carregarImagensItemBalanceiro for the bytes and gives a non-empty result to the widget, with a
 * decode width taken from the context's window. Decoding happens in the widget's constructor, so
 * the fetching is over before the dialog is built. The context can be destroyed during that wait,
 * which is why it is checked again afterwards.
 */
#include "presentation/features/sales/balanceiro/widgets/balanceiro_item_imagens_dialog.h"

#include "presentation/features/sales/balanceiro/state/balanceiro_marcacao_rules.h"
#include "presentation/widgets/dialog/quarv_dialog_buttons.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "utils/images/decoded_image.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

namespace qv {

namespace {

constexpr int kLarguraDialogo = 560;

QLabel *legenda(const QString &texto, QWidget *parent) {
    auto *label = new QLabel(texto, parent);
    // Plain text keeps QLabel from reading markup into the string and showing it formatted.
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    return label;
}

// Bytes that do not decode leave the label without a pixmap, but the label is still returned and
// named, so its caption stays above an empty space. A picture 1120 wide and 800 high is shown at
// 560 by 400; one 400 wide keeps its size, since nothing is enlarged.
QLabel *imagem(const QByteArray &bytes, int decodeWidth, const QString &nome, QWidget *parent) {
    auto *label = new QLabel(parent);
    label->setObjectName(nome);
    label->setAlignment(Qt::AlignCenter);
    const QImage decoded = decodeImageAtWidth(bytes, decodeWidth);
    if (!decoded.isNull()) {
        // Fitted to the dialog's width, proportions kept.
        const QImage shown = decoded.width() > kLarguraDialogo
                                 ? decoded.scaledToWidth(kLarguraDialogo, Qt::SmoothTransformation)
                                 : decoded;
        label->setPixmap(QPixmap::fromImage(shown));
    }
    return label;
}

}  // namespace

BalanceiroItemImagensDialog::BalanceiroItemImagensDialog(const QString &rotulo, BalanceiroItemImagens imagens,
                                                         int decodeWidth, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("balanceiroItemImagensDialog"));
    auto *root = new QVBoxLayout(this);
    auto *titulo = new QLabel(QStringLiteral("Imagens — ") + rotulo, this);
    titulo->setObjectName(QStringLiteral("balanceiroItemImagensTitulo"));
    titulo->setTextFormat(Qt::PlainText);
    QFont font = titulo->font();
    font.setPointSizeF(font.pointSizeF() * 1.2);
    font.setBold(true);
    titulo->setFont(font);
    root->addWidget(titulo);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *coluna = new QWidget(scroll);
    auto *layout = new QVBoxLayout(coluna);
    // Each kind gets a caption and a label only when it has bytes. Otherwise its member stays
    // null, so callers of painelLabel and plataformaLabel must expect a null pointer.
    if (!imagens.painel.isEmpty()) {
        layout->addWidget(legenda(kPainel, coluna));
        m_painel = imagem(imagens.painel, decodeWidth, QStringLiteral("balanceiroImagemPainel"), coluna);
        layout->addWidget(m_painel);
    }
    if (!imagens.plataforma.isEmpty()) {
        layout->addWidget(legenda(kPlataforma, coluna));
        m_plataforma = imagem(imagens.plataforma, decodeWidth, QStringLiteral("balanceiroImagemPlataforma"), coluna);
        layout->addWidget(m_plataforma);
    }
    layout->addStretch(1);
    scroll->setWidget(coluna);
    // The minimum of 584 leaves 24 pixels beyond the widest picture that imagem produces.
    scroll->setMinimumWidth(kLarguraDialogo + 24);
    scroll->setMinimumHeight(360);
    root->addWidget(scroll, 1);

    auto *botoes = new QHBoxLayout();
    botoes->addStretch(1);
    auto *fechar = new QPushButton(kFechar, this);
    fechar->setDefault(true);
    connect(fechar, &QPushButton::clicked, this, [this] { closeQuarvDialog(this); });
    botoes->addWidget(fechar);
    root->addLayout(botoes);
    withQuarvActionTheme(this);
}

// Both parameters are taken by value because the coroutine goes on using them after it suspends,
// when the caller's own objects may be gone.
QCoro::Task<BalanceiroItemImagens> carregarImagensItemBalanceiro(SalesLocalDataSource dataSource,
                                                                 QList<QJsonObject> registros) {
    BalanceiroItemImagens imagens;
    for (const QJsonObject &registro : registros) {
        const QString tipo = registro.value(QStringLiteral("tipo")).toVariant().toString().trimmed().toLower();
        // The file id stands in when content_url is missing or null. Whichever is taken goes
        // through the same fetch call.
        QJsonValue endereco = registro.value(QStringLiteral("content_url"));
        if (endereco.isUndefined() || endereco.isNull()) {
            endereco = registro.value(QStringLiteral("gdrive_file_id"));
        }
        const QString caminho = endereco.toVariant().toString().trimmed();
        if (caminho.isEmpty()) {
            continue;
        }
        auto buscando = dataSource.fetchBalanceiroImagemBytes(caminho);
        const std::optional<QByteArray> bytes = co_await std::move(buscando);
        if (!bytes || bytes->isEmpty()) {
            continue;
        }
        // A later record of the same kind overwrites an earlier one, so the order of the list
        // decides which picture is shown. With two panel records the second wins, but if its bytes
        // do not come the first one stays. Records of another kind are fetched and then dropped.
        if (tipo == balanceiro_marcacao::kTipoPainel) {
            imagens.painel = *bytes;
        } else if (tipo == balanceiro_marcacao::kTipoPlataforma) {
            imagens.plataforma = *bytes;
        }
    }
    co_return imagens;
}

QCoro::Task<> mostrarImagensItemBalanceiro(QWidget *context, SalesLocalDataSource dataSource, QJsonObject item,
                                           QString rotulo) {
    // The guarded pointer turns null when the widget is destroyed, so the code after the wait can
    // tell whether there is still something to show the dialog over.
    const QPointer<QWidget> vivo(context);
    const QList<QJsonObject> registros = balanceiro_marcacao::imagensDoItem(item);
    if (registros.isEmpty()) {
        QuarvFeedback::showInfoSnack(context, BalanceiroItemImagensDialog::kSemImagens);
        co_return;
    }
    auto carregando = carregarImagensItemBalanceiro(dataSource, registros);
    const BalanceiroItemImagens imagens = co_await std::move(carregando);
    if (!vivo) {
        co_return;
    }
    if (imagens.vazio()) {
        QuarvFeedback::showErrorSnack(vivo, BalanceiroItemImagensDialog::kFalhaCarregar);
        co_return;
    }
    // This must come after the check of vivo, because it goes through the widget to its window.
    const int decodeWidth = decodedImageCacheForViewport(ImageDecodeContext::fromWindow(vivo->window()->windowHandle()));
    auto *dialogo = new BalanceiroItemImagensDialog(rotulo, imagens, decodeWidth);
    auto mostrando = showQuarvDialogRoute(vivo, dialogo);
    co_await std::move(mostrando);
}

}  // namespace qv
