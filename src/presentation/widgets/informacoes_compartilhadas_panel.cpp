/*
 * Loads the shared entries once and rebuilds the whole content from the members each time
 * something changes. The coroutines never touch the widgets themselves: they set the loading flag,
 * the error, the lists or the consultation text and then call render(), which replaces the old
 * content widget. A tap on a row starts abrirConsulta, whose outcome appears under the list at the
 * next render.
 */
#include "presentation/widgets/informacoes_compartilhadas_panel.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/utils/json_values.h"
#include "core/utils/user_facing_error.h"
#include "core_ui/theme/app_colors.h"
#include "domain/entities/organizacao_compartilhamento.h"
#include "infrastructure/org/organizacao_http.h"
#include "presentation/widgets/quarv_list_row.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"
#include "presentation/widgets/paint/text_style.h"
#include "utils/preferences/organizacao_unidade_preferences.h"

#include <QFrame>
#include <QJsonArray>
#include <QLabel>
#include <QVBoxLayout>

namespace qv {

using namespace Qt::StringLiterals;

InformacoesCompartilhadasPanel::InformacoesCompartilhadasPanel(QString panelKey, QWidget *parent)
    : QWidget(parent), m_key(std::move(panelKey)) {
    setObjectName(u"informacoesCompartilhadasPanel"_s);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    render();
    spawn(carregar());
}

QString InformacoesCompartilhadasPanel::keyForCurrentContext() {
    const std::optional<OrganizacaoContexto> contexto = OrganizacaoUnidadePreferences::cachedContexto();
    // No context, or a unit without a tenant id, gives tenant 0; tenant 7 in the consolidated view
    // gives org_info_share_7_true.
    const qint64 tenant = contexto ? contexto->unidadeAtual.tenantId.value_or(0) : 0;
    const bool consolidado = contexto && contexto->modoConsolidado;
    return u"org_info_share_"_s + QString::number(tenant) + u'_' + (consolidado ? u"true"_s : u"false"_s);
}

QCoro::Task<> InformacoesCompartilhadasPanel::carregar() {
    m_loading = true;
    m_error.reset();
    render();
    std::optional<QJsonObject> answer;
    std::exception_ptr failure;
    try {
        auto listing = m_client.listar(false);
        answer = co_await guarded(this, std::move(listing));
        // An empty answer ends the coroutine before it writes a member or renders.
        if (!answer) {
            co_return;
        }
    } catch (...) {
        // Kept for after the try, so that success and failure share the one ending that clears
        // m_loading and renders.
        failure = std::current_exception();
    }
    m_loading = false;
    if (failure) {
        m_error = userFacingError(failure);
    } else {
        m_entries = compartilhamento::compartilhadosComigo(organizacao_http::objectList(answer->value(u"compartilhamentos"_s)));
        m_unidades = organizacao_http::objectList(answer->value(u"unidades"_s));
    }
    render();
}

// The entry comes by value: the coroutine still reads it after the wait, when render() may already
// have removed the row that was tapped.
QCoro::Task<> InformacoesCompartilhadasPanel::abrirConsulta(QJsonObject entry) {
    const std::optional<qint64> origem = compartilhamento::tenantId(entry, u"tenant_origem_id"_s);
    const QString categoria = jsonText(entry.value(u"categoria"_s)).toUpper();
    if (!origem || categoria.isEmpty()) {
        co_return;
    }
    const std::optional<QString> segmento = compartilhamento::consultaSegmento(categoria);
    if (!segmento) {
        // A category without a segment is answered in the panel itself, with no request sent.
        m_consulta = u"Categoria "_s + categoria + u" sem consulta nesta versão."_s;
        render();
        co_return;
    }
    std::optional<QJsonObject> answer;
    std::exception_ptr failure;
    try {
        auto consulting = m_client.consultar(*segmento, *origem);
        answer = co_await guarded(this, std::move(consulting));
        if (!answer) {
            co_return;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // A failed consultation goes into the consultation text and not into m_error, which would
        // replace the whole list.
        m_consulta = userFacingError(failure);
        render();
        co_return;
    }
    const QString aviso = jsonText(answer->value(u"aviso"_s));
    // "pix" is read only when the key "itens" is absent; an "itens" that is null still wins and
    // counts as 0.
    const QJsonValue itens = answer->contains(u"itens"_s) ? answer->value(u"itens"_s) : answer->value(u"pix"_s);
    // An array of three counts 3, a single object 1, anything else 0.
    const qsizetype count = itens.isArray() ? itens.toArray().size() : (itens.isObject() ? 1 : 0);
    const QJsonValue nivelAnswer = answer->value(u"nivel"_s);
    // The level in the answer goes before the one listed with the entry.
    const QString nivel = jsonIsPresent(nivelAnswer) ? jsonText(nivelAnswer) : jsonText(entry.value(u"nivel"_s));
    m_consulta = compartilhamento::nomeUnidade(m_unidades, *origem) + u" · "_s + categoria + u" · "_s + nivel +
                 u"\nItens: "_s + QString::number(count) + u'\n' + (aviso.isEmpty() ? kSomenteLeitura : aviso);
    render();
}

void InformacoesCompartilhadasPanel::render() {
    if (m_content) {
        m_content->hide();
        // Deleted later, not at once: a tap on a category without a segment gets here while the
        // tapped row's own onTap is still running. Hidden first, so that the old content does not
        // show beside the new one until then.
        m_content->deleteLater();
        m_content = nullptr;
    }
    // The consultation text is not asked about, as it comes only from a tap on a row and so needs
    // entries. A finished load with an empty list hides the panel.
    const bool shows = m_loading || m_error || !m_entries.isEmpty();
    setVisible(shows);
    if (!shows) {
        return;
    }
    const AppColors &colors = AppColors::current();
    if (m_loading) {
        m_content = new QWidget(this);
        auto *centre = new QVBoxLayout(m_content);
        centre->addWidget(new QuarvProgressRing(20, colors.primary, m_content), 0, Qt::AlignCenter);
    } else if (m_error) {
        m_content = plainTextLabel(*m_error, 12, colors.onSurfaceVariant, this);
        m_content->setObjectName(u"informacoesCompartilhadasErro"_s);
    } else {
        auto *box = new QFrame(this);
        box->setObjectName(u"informacoesCompartilhadasBox"_s);
        // Selected by object name, because the labels and the divider inside are QFrames too and
        // would each get the border.
        box->setStyleSheet(u"QFrame#informacoesCompartilhadasBox { border: 1px solid %1; border-radius: 10px; }"_s.arg(
            colors.outlineVariant.name(QColor::HexArgb)));
        auto *column = new QVBoxLayout(box);
        column->setContentsMargins(8, 10, 8, 10);
        column->setSpacing(2);
        column->addWidget(plainTextLabel(kHeading, 14, colors.onSurface, box, true));
        for (const QJsonObject &entry : std::as_const(m_entries)) {
            const std::optional<qint64> origem = compartilhamento::tenantId(entry, u"tenant_origem_id"_s);
            const QString origemNome = origem ? compartilhamento::nomeUnidade(m_unidades, *origem)
                                              : u"Tenant "_s + jsonText(entry.value(u"tenant_origem_id"_s));
            column->addWidget(new QuarvListRow(
                {.title = origemNome + u" · "_s + jsonText(entry.value(u"categoria"_s)),
                 .subtitle = jsonText(entry.value(u"nivel"_s)) + u" (somente leitura)"_s,
                 .onTap = [this, entry] { spawn(abrirConsulta(entry)); },
                 .chevron = true},
                box));
        }
        if (m_consulta) {
            auto *divider = new QFrame(box);
            divider->setFrameShape(QFrame::HLine);
            column->addWidget(divider);
            QLabel *text = plainTextLabel(*m_consulta, 12, colors.onSurfaceVariant, box);
            text->setObjectName(u"informacoesCompartilhadasConsulta"_s);
            column->addWidget(text);
        }
        m_content = box;
    }
    m_layout->addWidget(m_content);
}

}  // namespace qv
