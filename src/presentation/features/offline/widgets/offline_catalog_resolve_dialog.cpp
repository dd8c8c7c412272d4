/*
 * Asks the operator whether a local record should be linked to one of the candidates found or
 * created as new. Each candidate row has a button that closes the dialog with that candidate's id,
 * while the create button closes it with a fixed string. After the await, the type of the returned
 * value tells the two answers apart, and anything else counts as no decision. The candidates are
 * raw JSON objects, so their fields are read through helpers that tolerate missing or differently
 * typed values.
 */
#include "presentation/features/offline/widgets/offline_catalog_resolve_dialog.h"

#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_dialog_secondary_button.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"
#include "presentation/widgets/dialog/show_form_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace qv {

namespace {

using ResolveTexts = OfflineCatalogResolveTexts;

// Internal marker, not shown to the operator. It has to remain a string, because ids come back as
// integers and the type separates the two.
const QString kCreateNewAnswer = QStringLiteral("create-new");

// A missing, null or numeric field gives an empty string, which makes the callers try their next
// key.
QString candidateText(const QJsonObject &candidate, const char *key) {
    const QJsonValue value = candidate.value(QLatin1String(key));
    return value.isString() ? value.toString() : QString();
}

// Accepts the id as a number or as text: " 42 " gives 42. Text that is no number or does not fit
// in 64 bits gives 0, and so does a missing field or a fraction such as 12.5. Zero stands for no
// usable id.
qint64 candidateId(const QJsonObject &candidate) {
    const QJsonValue value = candidate.value(QLatin1String("id"));
    if (value.isString()) {
        bool ok = false;
        const qint64 id = value.toString().trimmed().toLongLong(&ok);
        return ok ? id : 0;
    }
    return value.toInteger();
}

}  // namespace

QString offlineCatalogCandidateTitle(const QJsonObject &candidate) {
    const QString nome = candidateText(candidate, "nome");
    return !nome.isEmpty() ? nome : candidateText(candidate, "name");
}

// With an empty "documento", "codigo" "A7" and id 42 this gives "A7 · id 42"; with neither text it
// gives "id 42". An unusable id shows as "id 0".
QString offlineCatalogCandidateSubtitle(const QJsonObject &candidate) {
    QString lead = candidateText(candidate, "documento");
    if (lead.isEmpty()) {
        lead = candidateText(candidate, "codigo");
    }
    const QString id = QString::number(candidateId(candidate));
    return lead.isEmpty() ? QStringLiteral("id ") + id : lead + QStringLiteral(" · id ") + id;
}

QCoro::Task<std::optional<OfflineCatalogResolveAction>> showOfflineCatalogResolveDialog(
    QWidget *context, QString subject, QString matchType, QList<QJsonObject> candidates, QString title) {
    auto *content = new QWidget;
    content->setFixedWidth(420);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    for (const QString &line : {ResolveTexts::localPrefix + subject, ResolveTexts::matchTypePrefix + matchType}) {
        auto *shown = new QLabel(line, content);
        // Subject and match type come from data, so they are shown literally and not read as rich
        // text.
        shown->setTextFormat(Qt::PlainText);
        layout->addWidget(shown);
    }
    layout->addSpacing(12);
    auto *lead = new QLabel(ResolveTexts::lead, content);
    lead->setWordWrap(true);
    layout->addWidget(lead);
    layout->addSpacing(8);

    auto *scroll = new QScrollArea(content);
    scroll->setObjectName(QStringLiteral("offlineCatalogResolveCandidates"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Longer lists scroll inside this height, so the dialog does not grow with the number of
    // candidates.
    scroll->setMaximumHeight(220);
    auto *list = new QWidget;
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(2);
    QList<QPair<QPushButton *, qint64>> linkButtons;
    for (const QJsonObject &candidate : std::as_const(candidates)) {
        auto *row = new QWidget(list);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 2, 0, 2);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(0);
        for (const QString &text : {offlineCatalogCandidateTitle(candidate), offlineCatalogCandidateSubtitle(candidate)}) {
            auto *shown = new QLabel(text, row);
            shown->setTextFormat(Qt::PlainText);
            texts->addWidget(shown);
        }
        line->addLayout(texts, 1);
        const qint64 id = candidateId(candidate);
        auto *link = new QPushButton(ResolveTexts::link, row);
        // Push buttons in a dialog are auto-default, so Enter could otherwise press a link button
        // and pick a candidate by accident.
        link->setAutoDefault(false);
        // A candidate without a usable id is still listed, but it cannot be chosen.
        link->setEnabled(id >= 1);
        line->addWidget(link);
        linkButtons.append({link, id});
        rows->addWidget(row);
    }
    rows->addStretch(1);
    scroll->setWidget(list);
    layout->addWidget(scroll);

    for (const auto &[button, id] : std::as_const(linkButtons)) {
        // The id is copied into the handler, since linkButtons is only a local list. Wrapped as a
        // 64-bit integer, it cannot be taken for the string marker.
        QObject::connect(button, &QPushButton::clicked, content,
                         [content, id = id] { closeQuarvDialog(content, QVariant(id)); });
    }

    auto showing = showQuarvFormDialog(context,
                                       {.type = QuarvDialogType::warning,
                                        .title = title,
                                        .content = content,
                                        .maxWidth = 480,
                                        .fitContent = true},
                                       {.objectName = QStringLiteral("offlineCatalogResolveDialog"),
                                        .buttons = {quarvEndingSecondary(ResolveTexts::cancel),
                                                    {.kind = QuarvEndingButton::Kind::primary,
                                                     .label = ResolveTexts::createNew,
                                                     .value = QVariant(kCreateNewAnswer)}}});
    const std::optional<QVariant> answer = co_await std::move(showing);
    // A dialog dismissed without a value ends here, as no decision.
    if (!answer || !answer->isValid()) {
        co_return std::nullopt;
    }
    // The type is tested before any conversion: toLongLong() on "create-new" would give 0 and pass
    // for a link to id 0. A string other than the marker is treated as no decision.
    if (answer->metaType() == QMetaType::fromType<QString>()) {
        co_return answer->toString() == kCreateNewAnswer
            ? std::optional<OfflineCatalogResolveAction>(OfflineCatalogResolveAction{.createNew = true})
            : std::nullopt;
    }
    // Only enabled link buttons send a number, so the id is at least 1 here.
    co_return OfflineCatalogResolveAction{.linkToId = answer->toLongLong()};
}

}  // namespace qv
