/*
 * Builds the form once and then drives it from a single flag, m_loteMisto, which decides the
 * visible fields and whether suggestions are allowed. Changes of mode go through aplicarModo,
 * which pushes the flag onto the widgets and ends in filtrar; typing reaches filtrar through
 * textChanged. Nothing is validated or stored here: the texts are read back through the getters,
 * and the confirm and dismiss actions leave as signals for the owner to act on.
 */
#include "presentation/features/coletas/widgets/coletas_item_form.h"

#include "presentation/features/coletas/state/coletas_wizard_texts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringListModel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qv {
namespace {

constexpr char kAccent[] = "#BF00FF";

// A checkable button flips its own state on a click, and with auto-exclusion off neither chip
// unchecks the other. Keeping exactly one checked is the work of aplicarModo.
QPushButton *chip(const QString &texto, QWidget *parent) {
    auto *b = new QPushButton(texto, parent);
    b->setCheckable(true);
    b->setAutoExclusive(false);
    return b;
}

}  // namespace

ColetasItemForm::ColetasItemForm(QWidget *parent) : QWidget(parent) {
    using T = ColetasWizardTexts;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_editando = new QPushButton(u"✎ Editando item  ✕"_s, this);
    m_editando->setObjectName(u"coletasEditandoItem"_s);
    m_editando->setFlat(true);
    m_editando->hide();
    layout->addWidget(m_editando, 0, Qt::AlignLeft);

    auto *chips = new QHBoxLayout;
    m_chipCatalogo = chip(u"Catálogo"_s, this);
    m_chipLote = chip(ColetasItemFormTexts::kLoteMisto, this);
    chips->addWidget(m_chipCatalogo);
    chips->addWidget(m_chipLote);
    chips->addStretch(1);
    layout->addLayout(chips);

    m_materialRotulo = new QLabel(T::kMaterial, this);
    layout->addWidget(m_materialRotulo);
    m_material = new QLineEdit(this);
    m_material->setObjectName(u"coletasMaterial"_s);
    m_material->setPlaceholderText(u"Digite para filtrar o catálogo"_s);
    layout->addWidget(m_material);
    m_modelo = new QStringListModel(this);
    m_sugestoes = new QListView(this);
    m_sugestoes->setObjectName(u"coletasSugestoes"_s);
    m_sugestoes->setModel(m_modelo);
    m_sugestoes->setUniformItemSizes(true);
    m_sugestoes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Caps the list at 208 pixels; a longer content scrolls inside it.
    m_sugestoes->setMaximumHeight(8 * 26);
    m_sugestoes->hide();
    layout->addWidget(m_sugestoes);
    m_loteBox = new QLabel(ColetasItemFormTexts::kLoteMisto, this);
    m_loteBox->setFrameShape(QFrame::StyledPanel);
    m_loteBox->hide();
    layout->addWidget(m_loteBox);
    m_descricaoRotulo = new QLabel(u"Descrição do lote misto *"_s, this);
    m_descricaoRotulo->hide();
    layout->addWidget(m_descricaoRotulo);
    m_descricao = new QPlainTextEdit(this);
    m_descricao->setObjectName(u"coletasDescricaoLote"_s);
    m_descricao->setPlaceholderText(u"Descrição do lote misto *"_s);
    m_descricao->setTabChangesFocus(true);
    m_descricao->setMaximumHeight(64);
    m_descricao->hide();
    layout->addWidget(m_descricao);

    layout->addWidget(new QLabel(u"Quantidade (kg)"_s, this));
    m_quantidade = new QLineEdit(this);
    m_quantidade->setObjectName(u"coletasQuantidade"_s);
    m_quantidade->setPlaceholderText(u"Opcional se não souber"_s);
    layout->addWidget(m_quantidade);

    m_confirmar = new QPushButton(T::kAdicionarItem, this);
    m_confirmar->setObjectName(u"coletasConfirmarItem"_s);
    // The adjacent literals are joined before arg runs, so %1 is replaced in the whole sheet,
    // while the disabled colour stays fixed.
    m_confirmar->setStyleSheet(u"QPushButton { background: %1; color: white; padding: 8px; }"
                               u"QPushButton:disabled { background: #D9A6F2; }"_s.arg(QLatin1String(kAccent)));
    layout->addWidget(m_confirmar);

    // textChanged also fires for setText and clear, so code in this class that changes the field
    // runs filtrar at once, before its next statement.
    connect(m_material, &QLineEdit::textChanged, this, [this] { filtrar(); });
    connect(m_material, &QLineEdit::returnPressed, this, [this] { m_quantidade->setFocus(); });
    connect(m_sugestoes, &QListView::clicked, this, [this](const QModelIndex &index) {
        // The name is read from the index before setText runs, because the resulting filtrar
        // replaces the model's list and leaves the index stale.
        m_material->setText(index.data().toString());
        m_quantidade->setFocus();
    });
    connect(m_sugestoes, &QListView::activated, this, [this](const QModelIndex &index) {
        m_material->setText(index.data().toString());
        m_quantidade->setFocus();
    });
    // Enter and the button forward to the same signal, so the owner needs a single handler for
    // both.
    connect(m_quantidade, &QLineEdit::returnPressed, this, &ColetasItemForm::confirmarPedido);
    connect(m_confirmar, &QPushButton::clicked, this, &ColetasItemForm::confirmarPedido);
    connect(m_editando, &QPushButton::clicked, this, &ColetasItemForm::limparPedido);
    // Selecting a chip switches the mode; pressing the selected one does nothing.
    connect(m_chipCatalogo, &QPushButton::clicked, this, [this] {
        if (m_loteMisto) {
            setLoteMisto(false);
        }
        // Needed when the selected chip is pressed: the click has just unchecked it and
        // setLoteMisto was skipped, so this call checks it again.
        aplicarModo();
    });
    connect(m_chipLote, &QPushButton::clicked, this, [this] {
        if (!m_loteMisto) {
            setLoteMisto(true);
        }
        aplicarModo();
    });
    // Brings the chips and fields in line with the initial flag; until here neither chip is
    // checked.
    aplicarModo();
}

// The form keeps only the pointer, so the catalogue has to outlive it or be replaced through
// another call. Null is accepted and means no suggestions. Filtering again at once matters when
// text was typed before the catalogue arrived.
void ColetasItemForm::setCatalogo(const ColetasCatalogo *catalogo) {
    m_catalogo = catalogo;
    filtrar();
}

void ColetasItemForm::setLoteMisto(bool loteMisto) {
    // Set before the text changes, since setText runs filtrar synchronously and it must already
    // see the new mode to keep the list hidden.
    m_loteMisto = loteMisto;
    if (loteMisto) {
        // The hidden field carries the fixed name, so material() returns it for a mixed lot as
        // well.
        m_material->setText(ColetasItemFormTexts::kLoteMisto);
    } else {
        m_descricao->clear();
    }
    aplicarModo();
}

// Safe to repeat, as it only copies the flag onto the widgets. setChecked does not emit clicked,
// so the chip handlers are not entered again. The material label is left visible in both modes.
void ColetasItemForm::aplicarModo() {
    m_chipCatalogo->setChecked(!m_loteMisto);
    m_chipLote->setChecked(m_loteMisto);
    m_material->setVisible(!m_loteMisto);
    m_loteBox->setVisible(m_loteMisto);
    m_descricaoRotulo->setVisible(m_loteMisto);
    m_descricao->setVisible(m_loteMisto);
    filtrar();
}

void ColetasItemForm::filtrar() {
    const QString texto = m_material->text();
    // Trimming serves only this emptiness test: three spaces hide the list, while other text goes
    // to the catalogue with its spaces intact.
    if (m_loteMisto || !m_catalogo || texto.trimmed().isEmpty()) {
        m_sugestoes->hide();
        m_modelo->setStringList({});
        return;
    }
    QStringList nomes;
    // The catalogue answers with positions, not names, so each one is turned into its name; the
    // order it gave is the order shown.
    for (int i : m_catalogo->filtrados(texto, kSugestoes)) {
        nomes.append(m_catalogo->nome(i));
    }
    m_modelo->setStringList(nomes);
    m_sugestoes->setVisible(!nomes.isEmpty());
}

// Copies the line's values into the fields and keeps no link to it, so the owner has to remember
// which line is being edited.
void ColetasItemForm::carregar(const ColetasItemLinha &linha) {
    m_loteMisto = linha.loteMisto();
    if (m_loteMisto) {
        m_material->setText(ColetasItemFormTexts::kLoteMisto);
        // The material name stands in only when the description is absent. One that is present but
        // empty is shown empty.
        m_descricao->setPlainText(linha.descricao.value_or(linha.materialNome));
    } else {
        m_material->setText(linha.materialNome);
        m_descricao->clear();
    }
    m_quantidade->setText(coletasPesoEdicao(linha.pesoEstimadoKg));
    setEditando(true);
    aplicarModo();
    // The name was put there, not typed: no list under it.
    m_sugestoes->hide();
}

// Emits neither confirmarPedido nor limparPedido, so the owner can call it while handling them.
// The enabled state set by setOcupado is not changed.
void ColetasItemForm::limpar() {
    m_material->clear();
    m_quantidade->clear();
    m_descricao->clear();
    m_loteMisto = false;
    setEditando(false);
    aplicarModo();
}

// Changes only the look, that is the chip and the button's caption; fields and mode stay as they
// are.
void ColetasItemForm::setEditando(bool editando) {
    m_editando->setVisible(editando);
    m_confirmar->setText(editando ? ColetasWizardTexts::kSalvarItem : ColetasWizardTexts::kAdicionarItem);
}

void ColetasItemForm::setOcupado(bool ocupado) { m_confirmar->setEnabled(!ocupado); }

QString ColetasItemForm::material() const { return m_material->text(); }
QString ColetasItemForm::quantidade() const { return m_quantidade->text(); }
QString ColetasItemForm::descricao() const { return m_descricao->toPlainText(); }

}  // namespace qv
