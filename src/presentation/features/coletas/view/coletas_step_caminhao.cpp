/*
 * Lets the user search a list of vehicles and touch one. setVeiculos, setEscolhido and each edit
 * of the search text all end in atualizar, which filters again and rebuilds the whole list.
 * Touching a row only emits veiculoTocado; the mark moves when setEscolhido is called.
 */
#include "presentation/features/coletas/view/coletas_step_caminhao.h"

#include "presentation/features/coletas/state/coletas_wizard_rules.h"
#include "presentation/features/coletas/state/coletas_wizard_texts.h"

#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qv {

ColetasStepCaminhao::ColetasStepCaminhao(QWidget *parent) : QWidget(parent) {
    using T = ColetasWizardTexts;
    auto *layout = new QVBoxLayout(this);
    m_erro = new QLabel(this);
    m_erro->setObjectName(u"coletasCaminhaoErro"_s);
    m_erro->setWordWrap(true);
    m_erro->setStyleSheet(u"color: #B3261E;"_s);
    m_erro->hide();
    layout->addWidget(m_erro);
    auto *titulo = new QLabel(T::kSelecioneCaminhao, this);
    QFont negrito = titulo->font();
    negrito.setBold(true);
    titulo->setFont(negrito);
    layout->addWidget(titulo);
    layout->addWidget(new QLabel(T::kToqueVeiculo, this));
    m_busca = new QLineEdit(this);
    m_busca->setObjectName(u"coletasBuscaVeiculo"_s);
    m_busca->setPlaceholderText(T::kBuscarVeiculo);
    m_busca->setClearButtonEnabled(true);
    layout->addWidget(m_busca);
    m_lista = new QListWidget(this);
    m_lista->setObjectName(u"coletasVeiculos"_s);
    layout->addWidget(m_lista, 1);
    m_vazio = new QLabel(this);
    m_vazio->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_vazio, 1);
    connect(m_busca, &QLineEdit::textChanged, this, [this] { atualizar(); });
    // A row stands for the vehicle at the same index of m_filtrados, which holds because atualizar
    // fills the list in that order.
    connect(m_lista, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        const int row = m_lista->row(item);
        if (row >= 0 && row < m_filtrados.size()) {
            Q_EMIT veiculoTocado(m_filtrados.at(row));
        }
    });
    // Activation, such as from the keyboard, ends in the same signal as a click.
    connect(m_lista, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        const int row = m_lista->row(item);
        if (row >= 0 && row < m_filtrados.size()) {
            Q_EMIT veiculoTocado(m_filtrados.at(row));
        }
    });
    atualizar();
}

void ColetasStepCaminhao::setErro(const QString &erro) {
    m_erro->setText(erro);
    m_erro->setVisible(!erro.isEmpty());
}

void ColetasStepCaminhao::setVeiculos(QList<QJsonObject> veiculos) {
    m_veiculos = std::move(veiculos);
    atualizar();
}

void ColetasStepCaminhao::setEscolhido(std::optional<qint64> veiculoId) {
    m_escolhido = veiculoId;
    atualizar();
}

// Clearing the list drops its selection, so the chosen vehicle is marked anew each time. If the
// filter leaves it out, no row is marked but m_escolhido is kept.
void ColetasStepCaminhao::atualizar() {
    using T = ColetasWizardTexts;
    m_filtrados = coletasVeiculosFiltrados(m_veiculos, m_busca->text());
    m_lista->clear();
    for (const QJsonObject &v : m_filtrados) {
        const QString titulo = coletasVeiculoTitulo(v);
        const QString placa = v.value(u"placa"_s).isString() ? v.value(u"placa"_s).toString() : QString();
        QString texto = u"🚚  "_s + titulo;
        // Adds the plate as a second line unless it repeats the title: title and plate both
        // "ABC1D23" give one line, while a title "Truck 7" with that plate gives two.
        if (!placa.isEmpty() && placa != titulo) {
            texto += u"\n"_s + T::kPlaca + placa;
        }
        // Given the list as parent, the item appends itself and belongs to the list, whose clear
        // deletes it.
        auto *item = new QListWidgetItem(texto, m_lista);
        QFont f = item->font();
        f.setBold(true);
        item->setFont(f);
        const std::optional<qint64> id = coletasVeiculoId(v);
        // A vehicle without an id is never marked.
        if (id && m_escolhido && *id == *m_escolhido) {
            item->setBackground(QColor(0xD0, 0xE4, 0xFF, 140));
            item->setSelected(true);
        }
    }
    const bool vazio = m_filtrados.isEmpty();
    m_lista->setVisible(!vazio);
    m_vazio->setVisible(vazio);
    // Having no vehicles at all and having none that match the search get different texts.
    m_vazio->setText(m_veiculos.isEmpty() ? T::kNenhumCaminhao : T::kNenhumResultado);
}

}  // namespace qv
