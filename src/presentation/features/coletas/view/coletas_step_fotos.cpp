/*
 * Shows the collection's summary and its photos, and turns clicks into signals for the wizard. The
 * photo list is not kept here: mostrar receives the paths and rebuilds the whole strip from them,
 * and a remove click sends back only a position in that list. The page therefore depends on
 * mostrar being called again after a change to the list.
 */
#include "presentation/features/coletas/view/coletas_step_fotos.h"

#include "presentation/features/coletas/state/coletas_wizard_rules.h"
#include "presentation/features/coletas/state/coletas_wizard_texts.h"

#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qv {
namespace {

// Side of a thumbnail in pixels; the strip's height (96 + 24 = 120) and the place of the remove
// button (x = 96 - 22 = 74) follow from it.
constexpr int kMiniatura = 96;

// A 96 × 96 thumbnail cropped to fill, read scaled from the file.
QPixmap miniatura(const QString &caminho) {
    QImageReader reader(caminho);
    const QSize original = reader.size();
    // Scaling by expansion makes the shorter side 96: a 4000 × 3000 photo is read as 128 × 96, and
    // the crop then starts at x = (128 - 96) / 2 = 16. When the reader reports no size up front,
    // the image is read unscaled and the crop takes its centre.
    if (original.isValid()) {
        reader.setScaledSize(original.scaled(kMiniatura, kMiniatura, Qt::KeepAspectRatioByExpanding));
    }
    const QImage image = reader.read();
    // A missing or unreadable file gives a null pixmap, so its label stays blank but keeps the
    // tooltip and the remove button.
    if (image.isNull()) {
        return {};
    }
    const QRect corte((image.width() - kMiniatura) / 2, (image.height() - kMiniatura) / 2, kMiniatura, kMiniatura);
    return QPixmap::fromImage(image.copy(corte));
}

}  // namespace

ColetasStepFotos::ColetasStepFotos(QWidget *parent) : QWidget(parent) {
    using T = ColetasWizardTexts;
    auto *layout = new QVBoxLayout(this);
    m_cliente = new QLabel(this);
    m_cliente->setTextFormat(Qt::PlainText);
    QFont f = m_cliente->font();
    f.setBold(true);
    m_cliente->setFont(f);
    layout->addWidget(m_cliente);
    m_resumo = new QLabel(this);
    layout->addWidget(m_resumo);
    layout->addWidget(new QLabel(T::kFotosDica, this));
    auto *botoes = new QHBoxLayout;
    auto *camera = new QPushButton(T::kCamera, this);
    auto *galeria = new QPushButton(T::kGaleria, this);
    botoes->addWidget(camera);
    botoes->addWidget(galeria);
    layout->addLayout(botoes);
    auto *scroll = new QScrollArea(this);
    scroll->setFixedHeight(kMiniatura + 24);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_faixa = new QWidget(scroll);
    m_faixa->setObjectName(u"coletasFotosFaixa"_s);
    m_faixaLayout = new QHBoxLayout(m_faixa);
    m_faixaLayout->setContentsMargins(0, 0, 0, 0);
    m_faixaLayout->setSpacing(8);
    // This stretch keeps the thumbnails to the left and remains the last item of the layout;
    // mostrar relies on that when it clears and refills the strip.
    m_faixaLayout->addStretch(1);
    scroll->setWidget(m_faixa);
    layout->addWidget(scroll);
    scroll->hide();
    m_finalizar = new QPushButton(T::kFinalizar, this);
    m_finalizar->setObjectName(u"coletasFinalizar"_s);
    layout->addWidget(m_finalizar);
    m_voltar = new QPushButton(T::kVoltarMateriais, this);
    m_voltar->setFlat(true);
    layout->addWidget(m_voltar);
    layout->addStretch(1);
    connect(camera, &QPushButton::clicked, this, &ColetasStepFotos::cameraPedida);
    connect(galeria, &QPushButton::clicked, this, &ColetasStepFotos::galeriaPedida);
    connect(m_finalizar, &QPushButton::clicked, this, &ColetasStepFotos::finalizarPedido);
    connect(m_voltar, &QPushButton::clicked, this, &ColetasStepFotos::voltarPedido);
}

void ColetasStepFotos::mostrar(const QString &cliente, int linhas, double pesoTotal, const QStringList &fotos) {
    using T = ColetasWizardTexts;
    m_cliente->setText(T::kClienteRotulo + cliente);
    m_resumo->setText(T::kItens + QString::number(linhas) + T::kPesoTotal +
                      (pesoTotal == 0 ? u"—"_s : coletasFmtPeso(pesoTotal)) + u" kg"_s);
    // Stops at one item to spare the trailing stretch. takeAt gives up ownership of the item, so
    // the label and its layout item are deleted separately, and the remove button goes with its
    // parent label.
    while (m_faixaLayout->count() > 1) {
        QLayoutItem *item = m_faixaLayout->takeAt(0);
        delete item->widget();
        delete item;
    }
    for (int i = 0; i < fotos.size(); ++i) {
        auto *foto = new QLabel(m_faixa);
        foto->setObjectName(u"coletasFoto"_s);
        foto->setFixedSize(kMiniatura, kMiniatura);
        foto->setPixmap(miniatura(fotos.at(i)));
        foto->setToolTip(fotos.at(i));
        auto *fechar = new QToolButton(foto);
        fechar->setText(u"✕"_s);
        fechar->setToolTip(u"Remover foto"_s);
        fechar->move(kMiniatura - 22, 2);
        // The position is fixed when the thumbnail is built and holds until the list changes.
        // Removing photo 0 of three turns old 1 and 2 into 0 and 1, which the rebuild in the next
        // mostrar accounts for.
        connect(fechar, &QToolButton::clicked, this, [this, i] { Q_EMIT removerFotoPedido(i); });
        m_faixaLayout->insertWidget(i, foto);
    }
    // QScrollArea::setWidget puts the strip inside the viewport, so the scroll area is two parents
    // up. Hiding the area itself also frees its fixed height when there are no photos.
    m_faixa->parentWidget()->parentWidget()->setVisible(!fotos.isEmpty());
}

void ColetasStepFotos::setOcupado(bool ocupado) {
    m_finalizar->setEnabled(!ocupado);
    m_voltar->setEnabled(!ocupado);
}

}  // namespace qv
