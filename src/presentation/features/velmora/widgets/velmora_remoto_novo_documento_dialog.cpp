/*
 * Builds the form's widgets once and keeps them in step with a small state: the chosen type, the
 * held photos, the material rows and two busy flags. A user action changes that state, calls the
 * render method that redraws the part affected and, when the form's content changed, emits
 * formChanged. Picking a photo and confirming are coroutines; each raises its own flag, and either
 * flag keeps both from starting again. Confirming reads the whole form into one document, or one
 * refusal message, and awaits the caller's write before closing. Since the dialog can die while a
 * coroutine waits, members are touched afterwards only once it is known to be alive.
 */
#include "presentation/features/velmora/widgets/velmora_remoto_novo_documento_dialog.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/state/app_scope.h"
#include "core/utils/money_cents.h"
#include "core_ui/theme/app_colors.h"
#include "infrastructure/velmora/velmora_remote_client.h"
#include "presentation/features/velmora/state/velmora_remoto_estrutura.h"
#include "presentation/widgets/arquivo_plataforma.h"
#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_dialog_secondary_button.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/dialog/quarv_fit_scroll_area.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/form_text_field.h"
#include "presentation/widgets/layout_helpers.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"
#include "presentation/widgets/paint/text_style.h"
#include "presentation/widgets/text_input_formatting.h"
#include "utils/images/image_upload_compression.h"

#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <qcoro/qcorotimer.h>

namespace qv {

using namespace Qt::StringLiterals;


// Plain pointers to one row's widgets. Qt's parent chain owns the widgets, so destroying this
// struct leaves them on screen; removerMaterial has to dispose of the row itself.
struct VelmoraRemotoNovoDocumentoDialog::MaterialLinha {
    QWidget *linha = nullptr;
    QLineEdit *descricao = nullptr;
    QLineEdit *quantidade = nullptr;
    QLineEdit *unidade = nullptr;
    QToolButton *remover = nullptr;

    // Reads the texts as they stand at the call, so the result is a snapshot. lerFormulario calls
    // it only for rows whose description is not blank.
    QJsonObject toMap() const {
        return VelmoraRemotoEstruturaBuilder::material(descricao->text(), quantidade->text(), unidade->text());
    }
};

namespace {

constexpr int kNovoRemotoLargura = 720;
constexpr int kNovoRemotoAltura = 720;
constexpr int kNovoRemotoPlacaMax = 10;
constexpr int kNovoRemotoCpfMax = 11;

struct NovoRemotoValidade {
    const char16_t *rotulo;
    int minutos;
};
// The minutes become the combo's item data, which ttlMinutos reads back. The 60 entry has to stay,
// because buildForm looks it up as the initial choice.
constexpr NovoRemotoValidade kNovoRemotoValidades[] = {{u"30 minutos", 30}, {u"1 hora", 60}, {u"2 horas", 120}, {u"4 horas", 240}};

// The type goes into a dynamic property so that renderTipo can match chips against m_tipo. A
// checkable button toggles itself on a click, so clicking the chip already chosen would uncheck it
// if escolherTipo did not render the chips again.
QPushButton *chipTipoNovoRemoto(const QString &texto, const QString &tipo, QWidget *parent) {
    auto *chip = new QPushButton(texto, parent);
    chip->setObjectName(u"tipo_"_s + tipo);
    chip->setProperty("tipo", tipo);
    chip->setCheckable(true);
    chip->setCursor(Qt::PointingHandCursor);
    chip->setMinimumHeight(32);
    return chip;
}

QLabel *tituloSecaoNovoRemoto(const QString &texto, QWidget *parent) {
    return plainTextLabel(texto, 14, AppColors::current().onSurface, parent, true);
}

// A thumbnail of a held photo, read at its shown size.
QPixmap miniaturaNovoRemoto(const QByteArray &bytes, int lado) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize original = reader.size();
    // When the format gives no size before decoding, the picture is read at full size and only the
    // centre crop below applies.
    if (original.isValid()) {
        // Expanding makes the shorter side equal to lado and lets the longer one run over. A
        // 1600x1200 photo with lado 88 is read at 117x88, which avoids holding the full picture in
        // memory for formats that can scale while decoding.
        reader.setScaledSize(original.scaled(lado, lado, Qt::KeepAspectRatioByExpanding));
    }
    const QImage imagem = reader.read();
    // Bytes that cannot be decoded give a null pixmap, so the photo's frame stays blank but keeps
    // its place and its remove button.
    if (imagem.isNull()) {
        return {};
    }
    // Cuts the centred square: at 117x88 the offsets are (117 - 88) / 2 = 14 and 0, so the
    // overhang is lost about equally on both sides.
    const QImage quadrado = imagem.copy((imagem.width() - lado) / 2, (imagem.height() - lado) / 2, lado, lado);
    return QPixmap::fromImage(quadrado);
}

}  // namespace

// The two buttons are created without handlers; renderBotoes installs them at the end, once every
// widget it touches exists. The dialog starts as a term, matching the title that buildForm fills
// in.
VelmoraRemotoNovoDocumentoDialog::VelmoraRemotoNovoDocumentoDialog(VelmoraRemotoGerarDocumento gerar,
                                                                   QWidget *parent)
    : QuarvFormDialog(
          {.type = QuarvDialogType::info,
           .title = Texts::kTitulo,
           .content = new QWidget,
           .actions = {new QuarvDialogSecondaryButton({.label = Texts::kCancelar}),
                       new QuarvDialogPrimaryButton({.label = Texts::kGerarCodigo, .icon = QuarvGlyph::draw})},
           .icon = QuarvIcon(QuarvGlyph::draw),
           .maxWidth = kNovoRemotoLargura,
           .maxHeightFactor = 0.92,
           .onClose = [this] {
               // While the write runs the close control does nothing, so the dialog is still there
               // to show a failure.
               if (!m_gerando) {
                   closeQuarvDialog(this);
               }
           },
           .showClose = true},
          parent),
      m_gerar(std::move(gerar)),
      m_tipo(VelmoraRemotoTexts::kTipoTermo) {
    setObjectName(u"velmoraRemotoNovoDocumentoDialog"_s);
    // The positions follow the order of the actions list above: 0 is cancel, 1 is generate. The
    // casts are unchecked, so reordering that list without changing these lines would give
    // pointers of the wrong type.
    m_cancelar = static_cast<QuarvDialogSecondaryButton *>(actionBar()->buttons().at(0));
    m_gerarBotao = static_cast<QuarvDialogPrimaryButton *>(actionBar()->buttons().at(1));
    m_cancelar->setObjectName(u"cancelar"_s);
    m_gerarBotao->setObjectName(u"gerarCodigo"_s);

    // A scrolling body over a fixed hint, both between the header and the
    // buttons.
    auto *conteudo = content();
    auto *coluna = new QVBoxLayout(conteudo);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(8);
    auto *scroll = new QuarvFitScrollArea(conteudo);
    scroll->setFitToContent(false);
    auto *body = new QWidget;
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 8, 0);
    layout->setSpacing(12);
    buildForm(body, layout);
    scroll->setContent(body);
    coluna->addWidget(scroll, 1);
    m_dica = plainTextLabel(QString(), 12, AppColors::current().onSurfaceVariant, conteudo);
    m_dica->setObjectName(u"dica"_s);
    m_dica->setWordWrap(true);
    coluna->addWidget(m_dica);

    // Needs m_carga and m_materiaisLayout from buildForm, so it cannot run earlier. It creates the
    // first row, and removerMaterial never takes the last one, so the form holds at least one row
    // from here on.
    adicionarMaterial();
    renderTipo();
    renderFotos();
    renderBotoes();
    adaptToScreen(quarvScreenMetricsFor(this));
}

// Defined here because the header only declares MaterialLinha; destroying the vector of unique_ptr
// needs the complete type.
VelmoraRemotoNovoDocumentoDialog::~VelmoraRemotoNovoDocumentoDialog() = default;

void VelmoraRemotoNovoDocumentoDialog::adaptToScreen(const QuarvScreenMetrics &metrics) {
    QuarvFormDialog::adaptToScreen(metrics);
    // The base class sizes the dialog for the screen first, and this only tightens the result. If
    // the base gave a maximum of 900 and a minimum of 800, both would end at 720; a minimum left
    // above the cap would defeat it.
    setMaximumHeight(std::min(maximumHeight(), kNovoRemotoAltura));
    setMinimumHeight(std::min(minimumHeight(), maximumHeight()));
}

// Creates the sections from top to bottom and stores the widgets that the render methods and
// lerFormulario use later, so it must run once and before any of them.
void VelmoraRemotoNovoDocumentoDialog::buildForm(QWidget *body, QVBoxLayout *layout) {
    // 1. The type.
    layout->addWidget(tituloSecaoNovoRemoto(Texts::kTipoDocumento, body));
    auto *chips = new QWidget(body);
    auto *chipsLayout = new QuarvFlowLayout(8, chips);
    chipsLayout->setContentsMargins(0, 0, 0, 0);
    const std::pair<QString, QString> tipos[] = {{Texts::kChipTermo, VelmoraRemotoTexts::kTipoTermo},
                                                 {Texts::kChipRecibo, VelmoraRemotoTexts::kTipoRecibo},
                                                 {Texts::kChipVenda, VelmoraRemotoTexts::kTipoVendaMateriais}};
    for (const auto &[texto, tipo] : tipos) {
        QPushButton *chip = chipTipoNovoRemoto(texto, tipo, chips);
        // The type is captured by copy, because the array it comes from is gone when this method
        // returns.
        connect(chip, &QPushButton::clicked, this, [this, tipo] { escolherTipo(tipo); });
        chipsLayout->addWidget(chip);
        m_chips.append(chip);
    }
    layout->addWidget(chips);

    // 2. The title.
    m_titulo = new FormTextField({.label = Texts::kCampoTitulo}, body);
    m_titulo->setObjectName(u"titulo"_s);
    m_titulo->setText(Texts::kTermoPadrao);
    layout->addWidget(m_titulo);

    // 3. The load data of a material sale.
    m_carga = buildCarga(body);
    layout->addWidget(m_carga);

    // 4. The photos.
    layout->addWidget(buildFotos(body));

    // 5. The document's text.
    m_rotuloTexto = plainTextLabel(QString(), 13, AppColors::current().onSurfaceVariant, body);
    m_texto = new QPlainTextEdit(body);
    m_texto->setObjectName(u"texto"_s);
    // Tab leaves the text box instead of typing a tab character, so the keyboard can reach the
    // fields after it.
    m_texto->setTabChangesFocus(true);
    auto *blocoTexto = new QWidget(body);
    auto *blocoLayout = new QVBoxLayout(blocoTexto);
    blocoLayout->setContentsMargins(0, 0, 0, 0);
    blocoLayout->setSpacing(4);
    blocoLayout->addWidget(m_rotuloTexto);
    blocoLayout->addWidget(m_texto);
    layout->addWidget(blocoTexto);

    // 6. How long the code works.
    m_validade = new QComboBox(body);
    m_validade->setObjectName(u"validade"_s);
    for (const NovoRemotoValidade &v : kNovoRemotoValidades) {
        m_validade->addItem(QString::fromUtf16(v.rotulo), v.minutos);
    }
    // Selects by value rather than by position, so the one-hour default survives a reordering of
    // the table.
    m_validade->setCurrentIndex(m_validade->findData(60));
    layout->addWidget(campoRotulado(Texts::kValidade, m_validade));
    layout->addStretch(1);
}

// Everything that belongs only to a sale sits in this one container, so renderTipo shows or hides
// it with a single call and the hidden fields keep their contents. m_carga is set only when this
// returns, which is why the first material row is not added here.
QWidget *VelmoraRemotoNovoDocumentoDialog::buildCarga(QWidget *body) {
    auto *carga = new QWidget(body);
    carga->setObjectName(u"dadosCarga"_s);
    auto *layout = new QVBoxLayout(carga);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(tituloSecaoNovoRemoto(Texts::kDadosCarga, carga));

    auto *linhaPlaca = new QHBoxLayout;
    linhaPlaca->setSpacing(10);
    m_placa = new FormTextField({.label = Texts::kPlaca, .inputHints = Qt::ImhUppercaseOnly}, carga);
    m_placa->setObjectName(u"placa"_s);
    m_placa->lineEdit()->setMaxLength(kNovoRemotoPlacaMax);
    TextInputFormatting::attach(m_placa->lineEdit(), UpperCaseTextFormatter::formatEditUpdate);
    linhaPlaca->addWidget(m_placa, 3);
    m_quantidade = new QComboBox(carga);
    m_quantidade->setObjectName(u"quantidadeModo"_s);
    // The item data carries the mode value that goes into the document; the label is only what the
    // user sees.
    m_quantidade->addItem(Texts::kExata, VelmoraRemotoTexts::kModoExata);
    m_quantidade->addItem(Texts::kAproximada, VelmoraRemotoTexts::kModoAproximada);
    linhaPlaca->addWidget(campoRotulado(Texts::kQuantidade, m_quantidade), 2);
    layout->addLayout(linhaPlaca);

    m_motorista = new FormTextField({.label = Texts::kMotorista}, carga);
    m_motorista->setObjectName(u"motorista"_s);
    layout->addWidget(m_motorista);

    m_cpf = new FormTextField({.label = Texts::kCpf, .inputHints = Qt::ImhDigitsOnly}, carga);
    m_cpf->setObjectName(u"cpfMotorista"_s);
    m_cpf->lineEdit()->setMaxLength(kNovoRemotoCpfMax);
    TextInputFormatting::attach(m_cpf->lineEdit(),
                                [digitos = FilteringTextInputFormatter(QRegularExpression(u"^[0-9]$"_s))](
                                    const TextEditingValue &antes, const TextEditingValue &depois) {
                                    return digitos.formatEditUpdate(antes, depois);
                                });
    layout->addWidget(m_cpf);

    m_valor = new FormTextField({.label = Texts::kValor, .inputHints = Qt::ImhFormattedNumbersOnly}, carga);
    m_valor->setObjectName(u"valorTotal"_s);
    layout->addWidget(m_valor);

    auto *cabecalho = new QHBoxLayout;
    cabecalho->addWidget(tituloSecaoNovoRemoto(Texts::kMateriais, carga), 1);
    auto *item = new QPushButton(QuarvIcon(QuarvGlyph::add).toQIcon(18, AppColors::current().primary), Texts::kItem,
                                 carga);
    item->setObjectName(u"adicionarMaterial"_s);
    item->setCursor(Qt::PointingHandCursor);
    connect(item, &QPushButton::clicked, this, [this] { adicionarMaterial(); });
    cabecalho->addWidget(item);
    layout->addLayout(cabecalho);

    // Starts empty. adicionarMaterial appends the rows here, below the heading and its add button.
    m_materiaisLayout = new QVBoxLayout;
    m_materiaisLayout->setSpacing(8);
    layout->addLayout(m_materiaisLayout);
    return carga;
}

QWidget *VelmoraRemotoNovoDocumentoDialog::buildFotos(QWidget *body) {
    auto *fotos = new QWidget(body);
    auto *layout = new QVBoxLayout(fotos);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(tituloSecaoNovoRemoto(Texts::kFotos, fotos));
    auto *linha = new QHBoxLayout;
    m_anexar = new QPushButton(QuarvIcon(QuarvGlyph::image).toQIcon(18, AppColors::current().primary),
                               Texts::kAnexarImagem, fotos);
    m_anexar->setObjectName(u"anexarImagem"_s);
    m_anexar->setCursor(Qt::PointingHandCursor);
    // A slot cannot await, so spawn starts the coroutine and the click returns at once.
    connect(m_anexar, &QPushButton::clicked, this, [this] { spawn(adicionarFoto()); });
    linha->addWidget(m_anexar);
    m_anexandoRing = new QuarvProgressRing(18, AppColors::current().primary, fotos);
    linha->addWidget(m_anexandoRing);
    linha->addStretch(1);
    layout->addLayout(linha);

    auto *faixa = new QScrollArea(fotos);
    faixa->setObjectName(u"faixaFotos"_s);
    faixa->setFrameShape(QFrame::NoFrame);
    faixa->setWidgetResizable(true);
    faixa->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The height is fixed at 88 + 20 = 108 pixels, and with the vertical bar off the photos scroll
    // sideways only.
    faixa->setFixedHeight(kTamanhoMiniatura + 20);
    auto *conteudo = new QWidget;
    m_faixaLayout = new QHBoxLayout(conteudo);
    m_faixaLayout->setContentsMargins(0, 0, 0, 0);
    m_faixaLayout->setSpacing(8);
    faixa->setWidget(conteudo);
    m_faixaFotos = faixa;
    layout->addWidget(faixa);
    return fotos;
}

// ---- the form's state ------------------------------------------------------

QString VelmoraRemotoNovoDocumentoDialog::titulo() const { return m_titulo->text(); }

int VelmoraRemotoNovoDocumentoDialog::ttlMinutos() const {
    const QVariant data = m_validade->currentData();
    // Falls back to the same 60 minutes as the initial choice when no item is selected.
    return data.isValid() ? data.toInt() : 60;
}

int VelmoraRemotoNovoDocumentoDialog::materialCount() const { return static_cast<int>(m_materiais.size()); }

void VelmoraRemotoNovoDocumentoDialog::escolherTipo(const QString &tipo) {
    m_tipo = tipo;
    if (tipo == VelmoraRemotoTexts::kTipoTermo) {
        // A term fills in its default only when the title is blank, so any other title stays as it
        // is.
        if (m_titulo->text().trimmed().isEmpty()) {
            m_titulo->setText(Texts::kTermoPadrao);
        }
    } else if (tipo == VelmoraRemotoTexts::kTipoRecibo) {
        const QString atual = m_titulo->text();
        // Replaces a title only if it contains one of these words, matched with case. "Termo de
        // responsabilidade" becomes "Recibo", while "Frete de areia" is kept.
        if (atual.contains(u"Termo"_s) || atual.contains(u"Venda"_s)) {
            m_titulo->setText(Texts::kReciboPadrao);
        }
    } else if (tipo == VelmoraRemotoTexts::kTipoVendaMateriais) {
        // A sale sets its own title whatever the field held before.
        m_titulo->setText(Texts::kVendaPadrao);
    }
    renderTipo();
    Q_EMIT formChanged();
}

void VelmoraRemotoNovoDocumentoDialog::adicionarMaterial() {
    auto linha = std::make_unique<MaterialLinha>();
    auto *row = new QWidget(m_carga);
    row->setObjectName(u"materialLinha"_s);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    linha->linha = row;
    linha->descricao = new QLineEdit(row);
    linha->descricao->setObjectName(u"materialDescricao"_s);
    linha->quantidade = new QLineEdit(row);
    linha->quantidade->setObjectName(u"materialQuantidade"_s);
    linha->quantidade->setPlaceholderText(Texts::kQtd);
    linha->quantidade->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // The unit comes prefilled, so an untouched row is not entirely empty. This is why
    // lerFormulario judges a row by its description alone.
    linha->unidade = new QLineEdit(VelmoraRemotoTexts::kUnidadePadrao, row);
    linha->unidade->setObjectName(u"materialUnidade"_s);
    linha->unidade->setPlaceholderText(Texts::kUn);
    linha->remover = new QToolButton(row);
    linha->remover->setObjectName(u"removerMaterial"_s);
    linha->remover->setToolTip(Texts::kRemover);
    linha->remover->setAutoRaise(true);
    linha->remover->setIcon(QuarvIcon(QuarvGlyph::deleteOutline).toQIcon(20, AppColors::current().error));
    linha->remover->setCursor(Qt::PointingHandCursor);
    layout->addWidget(linha->descricao, 5);
    layout->addWidget(linha->quantidade, 2);
    layout->addWidget(linha->unidade, 1);
    layout->addWidget(linha->remover);
    MaterialLinha *raw = linha.get();
    // Captures the row's address instead of its index, since indexes shift when an earlier row is
    // removed. The address stays valid as the vector grows, because the vector moves the
    // unique_ptr and not the row it points to.
    connect(linha->remover, &QToolButton::clicked, this, [this, raw] {
        for (std::size_t i = 0; i < m_materiais.size(); ++i) {
            if (m_materiais[i].get() == raw) {
                removerMaterial(static_cast<int>(i));
                // Stops at once, because the vector has just changed under the loop.
                return;
            }
        }
    });
    m_materiaisLayout->addWidget(row);
    m_materiais.push_back(std::move(linha));
    renderMateriais();
    Q_EMIT formChanged();
}

void VelmoraRemotoNovoDocumentoDialog::removerMaterial(int index) {
    // Refuses to remove the last remaining row, as well as an index out of range.
    if (m_materiais.size() < 2 || index < 0 || index >= materialCount()) {
        return;
    }
    // The widget pointer is taken before the erase, which destroys the struct that holds it.
    QWidget *row = m_materiais[index]->linha;
    m_materiais.erase(m_materiais.begin() + index);
    row->hide();
    m_materiaisLayout->removeWidget(row);
    // The call usually comes from the remove button inside this very row, so deleting the row at
    // once would destroy the sender during its own signal. Hiding it and taking it out of the
    // layout makes it vanish now, and the event loop deletes it later.
    row->deleteLater();
    renderMateriais();
    Q_EMIT formChanged();
}

void VelmoraRemotoNovoDocumentoDialog::removerFoto(int index) {
    if (index < 0 || index >= m_fotos.size()) {
        return;
    }
    m_fotos.removeAt(index);
    renderFotos();
    Q_EMIT formChanged();
}

// ---- rendering -------------------------------------------------------------

void VelmoraRemotoNovoDocumentoDialog::renderTipo() {
    for (QPushButton *chip : std::as_const(m_chips)) {
        // setChecked does not emit clicked, so updating the chips does not lead back into
        // escolherTipo.
        chip->setChecked(chip->property("tipo").toString() == m_tipo);
    }
    const bool venda = m_tipo == VelmoraRemotoTexts::kTipoVendaMateriais;
    m_carga->setVisible(venda);
    m_rotuloTexto->setText(venda ? Texts::kObservacoes : Texts::kTextoDocumento);
    const QFontMetrics metrics(m_texto->font());
    const int linha = metrics.lineSpacing();
    // Adds the document margin and the frame on both sides, so that the heights below count whole
    // lines of text. With a line spacing of 16, a margin of 4 and a frame of 1 this is 10: the
    // minimum is 58 for a sale and 106 for the other types, and the maximum is 170.
    const int margens = 2 * static_cast<int>(m_texto->document()->documentMargin()) + 2 * m_texto->frameWidth();
    m_texto->setMinimumHeight(linha * (venda ? 3 : 6) + margens);
    m_texto->setMaximumHeight(linha * 10 + margens);
    m_dica->setText(venda ? Texts::kDicaVenda : Texts::kDicaTexto);
}

void VelmoraRemotoNovoDocumentoDialog::renderMateriais() {
    for (std::size_t i = 0; i < m_materiais.size(); ++i) {
        const MaterialLinha &linha = *m_materiais[i];
        // Renumbers the rows from 1 after each addition or removal, so taking out the second of
        // three leaves "Material 1" and "Material 2".
        linha.descricao->setPlaceholderText(Texts::kMaterial + QString::number(i + 1));
        linha.remover->setEnabled(m_materiais.size() >= 2);
    }
}

void VelmoraRemotoNovoDocumentoDialog::renderFotos() {
    // The strip is rebuilt from m_fotos rather than patched, so each thumbnail and its remove
    // button match the list's current order.
    esvaziarLayout(m_faixaLayout);
    const AppColors &colors = AppColors::current();
    for (int i = 0; i < m_fotos.size(); ++i) {
        auto *quadro = new QLabel;
        quadro->setObjectName(u"miniatura"_s);
        quadro->setFixedSize(kTamanhoMiniatura, kTamanhoMiniatura);
        quadro->setPixmap(miniaturaNovoRemoto(m_fotos.at(i).bytes, kTamanhoMiniatura));
        quadro->setToolTip(m_fotos.at(i).nome);
        auto *remover = new QToolButton(quadro);
        remover->setObjectName(u"removerFoto"_s);
        remover->setToolTip(Texts::kRemoverFoto);
        remover->setIcon(QuarvIcon(QuarvGlyph::close).toQIcon(14, colors.onPrimary));
        remover->setStyleSheet(u"QToolButton { background: rgba(0,0,0,150); border-radius: 11px; }"_s);
        remover->setFixedSize(22, 22);
        remover->move(kTamanhoMiniatura - 24, 2);
        remover->setCursor(Qt::PointingHandCursor);
        // Capturing the index works only because every change to m_fotos is followed by
        // renderFotos, which replaces these handlers. A change without it would make the buttons
        // remove the wrong photo.
        connect(remover, &QToolButton::clicked, this, [this, i] { removerFoto(i); });
        m_faixaLayout->addWidget(quadro);
    }
    m_faixaLayout->addStretch(1);
    m_faixaFotos->setVisible(!m_fotos.isEmpty());
}

// Derives the state of the buttons and the ring from the two flags alone, so it must be called
// after each change of either.
void VelmoraRemotoNovoDocumentoDialog::renderBotoes() {
    const bool livre = !m_anexando && !m_gerando;
    m_anexar->setEnabled(!m_anexando && !m_gerando);
    m_anexandoRing->setVisible(m_anexando);
    // Cancel is withheld only during the write. It stays usable while a photo is being attached,
    // so the dialog may close in the middle of adicionarFoto.
    m_cancelar->setConfig({.label = Texts::kCancelar,
                           .onPressed = m_gerando ? std::function<void()>() : [this] { closeQuarvDialog(this); }});
    m_gerarBotao->setConfig({.label = m_gerando ? Texts::kGerando : Texts::kGerarCodigo,
                             .onPressed = livre ? std::function<void()>([this] { spawn(confirmar()); })
                                                : std::function<void()>(),
                             .icon = m_gerando ? QuarvIcon() : QuarvIcon(QuarvGlyph::draw)});
}

void VelmoraRemotoNovoDocumentoDialog::snack(const QString &message) {
    QuarvFeedback::showInfoSnack(this, message, kSnackDuration);
}

// ---- photos ----------------------------------------------------------------

QCoro::Task<> VelmoraRemotoNovoDocumentoDialog::adicionarFoto() {
    // The button is disabled in these states too, but the method is public and can be called
    // without it.
    if (m_anexando || m_gerando) {
        co_return;
    }
    if (m_fotos.size() >= kMaxFotos) {
        snack(Texts::kLimiteFotos);
        co_return;
    }
    // The coroutine may resume after the dialog was destroyed. A QPointer turns null then, so each
    // co_await below is followed by a test of it before any member is used.
    const QPointer<VelmoraRemotoNovoDocumentoDialog> self(this);
    m_anexando = true;
    renderBotoes();
    // The name for a photo whose file name is blank: with two photos held it is "foto_3.jpg".
    const QString nomePadrao = u"foto_"_s + QString::number(m_fotos.size() + 1) + u".jpg"_s;
    // Clears the flag on every way out while the dialog lives.
    auto terminar = [self](const std::optional<QString> &mensagem) {
        // Works through the captured QPointer and not through this, so the catch block can call it
        // even when the dialog died during a wait.
        if (!self) {
            return;
        }
        self->m_anexando = false;
        self->renderBotoes();
        if (mensagem) {
            self->snack(*mensagem);
        }
    };
    try {
        // The wait hands control to the event loop, so the disabled buttons and the ring can be
        // painted before the file picker opens.
        co_await QCoro::sleepFor(kPausaAntesDoSeletor);
        if (!self) {
            co_return;
        }
        // The local shared_ptr keeps the platform object alive until the picker has answered.
        const std::shared_ptr<ArquivoPlataforma> plataforma = AppScope::root().share<ArquivoPlataforma>();
        auto picking =
            plataforma->escolherArquivo(this, Texts::kSelecionarImagem, {u"jpg"_s, u"jpeg"_s, u"png"_s, u"webp"_s});
        const std::optional<ArquivoEscolhido> escolhido = co_await std::move(picking);
        if (!self) {
            co_return;
        }
        // No file chosen is not an error, so it ends without a message.
        if (!escolhido) {
            terminar(std::nullopt);
            co_return;
        }
        const QString nomeEscolhido = escolhido->nomeArquivo.trimmed();
        const QString nome = nomeEscolhido.isEmpty() ? nomePadrao : nomeEscolhido;
        QByteArray bytes = escolhido->bytes;
        // The picker may give the contents directly or only a path; the path is read only when
        // there are no bytes.
        if (bytes.isEmpty()) {
            if (escolhido->caminho.trimmed().isEmpty()) {
                terminar(Texts::kCaminhoVazio);
                co_return;
            }
            QFile arquivo(escolhido->caminho);
            if (arquivo.open(QIODevice::ReadOnly)) {
                bytes = arquivo.readAll();
            }
            // Covers both a file that could not be opened and one with no content, since bytes is
            // still empty in either case.
            if (bytes.isEmpty()) {
                terminar(Texts::kArquivoVazio);
                co_return;
            }
        }
        // Every photo is held as a JPEG, as its entry says; a picture that
        // cannot be read as one is refused here rather than sent.
        auto compressing = compressImageToJpegForUpload(std::move(bytes));
        const std::optional<QByteArray> jpeg = co_await std::move(compressing);
        if (!self) {
            co_return;
        }
        if (!jpeg || jpeg->isEmpty()) {
            terminar(Texts::kFalhaAnexar);
            co_return;
        }
        // Repeats the limit at the only place that appends, so the list cannot pass six whatever
        // happened during the waits.
        if (m_fotos.size() >= kMaxFotos) {
            terminar(Texts::kLimiteFotos);
            co_return;
        }
        m_fotos.append({*jpeg, nome});
        renderFotos();
        // The flag is cleared before formChanged goes out, so listeners find the new photo in
        // place and isAnexando already false.
        terminar(std::nullopt);
        Q_EMIT formChanged();
    } catch (...) {
        // Any exception ends here as a message, and the form is released for another try.
        terminar(Texts::kFalhaAnexar);
    }
}

// ---- confirming ------------------------------------------------------------

VelmoraRemotoNovoDocumentoDialog::Leitura VelmoraRemotoNovoDocumentoDialog::lerFormulario() const {
    // Length is counted after trimming, so three spaces or " ab " are refused. The checks run in a
    // fixed order and the first failure returns, so the user sees one message at a time; nothing
    // in the form is changed.
    const QString titulo = m_titulo->text().trimmed();
    if (titulo.size() < 3) {
        return {std::nullopt, Texts::kTituloCurto};
    }
    QJsonArray materiais;
    for (const auto &linha : m_materiais) {
        // A row without a description is left out even if it has a quantity, so spare rows do not
        // block the form.
        if (!linha->descricao->text().trimmed().isEmpty()) {
            materiais.append(linha->toMap());
        }
    }
    const bool venda = m_tipo == VelmoraRemotoTexts::kTipoVendaMateriais;
    const QString texto = m_texto->toPlainText().trimmed();
    // A sale needs a plate, a driver name of three characters or more and one described material,
    // and its text may be blank. The other types need a text of at least ten characters.
    if (venda) {
        if (m_placa->text().trimmed().isEmpty()) {
            return {std::nullopt, Texts::kSemPlaca};
        }
        if (m_motorista->text().trimmed().size() < 3) {
            return {std::nullopt, Texts::kSemMotorista};
        }
        if (materiais.isEmpty()) {
            return {std::nullopt, Texts::kSemMaterial};
        }
    } else if (texto.size() < 10) {
        return {std::nullopt, Texts::kTextoCurto};
    }
    // Only a sale's value is signed, so only a sale's value is read; the
    // hidden field keeps its text for a switch back.
    std::optional<qint64> valor;
    if (venda) {
        const QString typed = m_valor->text().trimmed();
        // A blank value is accepted and stays unset; only something typed that cannot be read as
        // money is refused.
        if (!typed.isEmpty()) {
            valor = readMoneyCents(typed);
            if (!valor) {
                return {std::nullopt, Texts::kValorInvalido};
            }
        }
    }
    // Photos go with each type of document, unlike the load data below.
    QJsonArray anexos;
    for (const Foto &foto : m_fotos) {
        anexos.append(VelmoraRemotoEstruturaBuilder::foto(foto.nome, foto.bytes));
    }
    VelmoraRemotoCampos campos{.tipo = m_tipo, .titulo = titulo, .anexos = anexos};
    // The text can be blank only for a sale here, and then the field is left unset instead of
    // holding an empty string.
    if (!texto.isEmpty()) {
        campos.textoComplementar = texto;
    }
    // Terms and receipts keep this default; a sale replaces it with the mode selected in the
    // combo.
    campos.quantidadeModo = VelmoraRemotoTexts::kModoExata;
    if (venda) {
        // What the client signs for a term or a receipt shows no load data,
        // so none is stored with it either.
        campos.placa = m_placa->text();
        campos.motoristaNome = m_motorista->text();
        campos.motoristaCpf = m_cpf->text();
        const QVariant modo = m_quantidade->currentData();
        if (modo.isValid()) {
            campos.quantidadeModo = modo.toString();
        }
        campos.materiais = materiais;
        campos.valorTotalCentavos = valor;
    }
    // The readable text and the structure are built from the same campos, so the two describe the
    // same data.
    VelmoraRemotoDocumentoGerado documento{
        .titulo = titulo,
        .texto = VelmoraRemotoEstruturaBuilder::formatarTexto(campos),
        .tipo = m_tipo,
        .ttlMinutos = ttlMinutos(),
        .estrutura = VelmoraRemotoEstruturaBuilder::montarEstrutura(campos),
    };
    // Checks the finished text after formatting, which for a sale is the only length check on the
    // text.
    if (documento.texto.size() < 10) {
        return {std::nullopt, Texts::kIncompleto};
    }
    return {std::move(documento), QString()};
}

QCoro::Task<> VelmoraRemotoNovoDocumentoDialog::confirmar() {
    if (m_anexando || m_gerando) {
        co_return;
    }
    Leitura leitura = lerFormulario();
    if (!leitura.documento) {
        snack(leitura.recusa);
        co_return;
    }
    // With no write supplied there is nothing to wait for, so a valid form closes with true
    // straight away.
    if (!m_gerar) {
        closeQuarvDialog(this, QVariant(true));
        co_return;
    }
    // Raised before the first wait, so a second click, a cancel or a new photo cannot slip in
    // while the document is being sent.
    m_gerando = true;
    renderBotoes();
    // The two levels mean different things: an empty outer value says the dialog no longer exists,
    // an empty inner one says the write succeeded, and an inner text is the failure to show.
    std::optional<std::optional<QString>> falha;
    try {
        auto gerando = m_gerar(*leitura.documento);
        falha = co_await guarded(this, std::move(gerando));
    } catch (...) {
        // The explicit inner optional fills the outer level, so an exception is handled as a
        // failed write and not as a vanished dialog.
        falha = std::optional<QString>(VelmoraRemotoFalhas::criar());
    }
    if (!falha) {
        co_return;  // the dialog is gone
    }
    // Cleared on success as well, before the close below, because the route's leave filter and the
    // close control both answer from this flag.
    m_gerando = false;
    renderBotoes();
    if (falha->has_value()) {
        snack(**falha);
        co_return;
    }
    closeQuarvDialog(this, QVariant(true));
}

QCoro::Task<bool> mostrarNovoDocumentoRemoto(QWidget *context, VelmoraRemotoGerarDocumento gerar) {
    auto *dialog = new VelmoraRemotoNovoDocumentoDialog(std::move(gerar), context);
    auto showing = showQuarvDialogRoute(context, dialog, {.barrierDismissible = false, .useRootNavigator = true});
    // The enclosing route is looked up after the dialog has been put into one by the call above,
    // and before the wait, so the filter is in place while the user works.
    if (QuarvDialogRoute *route = QuarvDialogRoute::enclosing(dialog)) {
        // Refuses requests to leave the route while the write runs, matching the disabled cancel
        // button and the ignored close control.
        route->setLeaveRequestFilter(dialog, [dialog] { return !dialog->isGerando(); });
    }
    const std::optional<QVariant> result = co_await std::move(showing);
    // Closing without a value, as cancel does, counts as false; only a confirmed document closes
    // with true.
    co_return quarvValueAs<bool>(result).value_or(false);
}

}  // namespace qv
