/*
 * Builds labelled form inputs: a text field with a helper or error line below it, and a dropdown.
 * The text field creates one of two editors in its constructor, and text, setText and editor
 * choose by whether m_line is set. validate and setErrorText store the error in m_error, and
 * showMessage alone turns it into what is seen. The dropdown reports choices through chosen, but
 * stays silent while setOptions fills it. Theme colours for captions, icons and the prefix are
 * read once, at construction.
 */
#include "presentation/widgets/form_text_field.h"

#include "core_ui/theme/app_colors.h"

#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace qv {
namespace {

constexpr int kIconSize = 20;

QLabel *captionLabel(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPixelSize(13);
    font.setWeight(QFont::Medium);
    label->setFont(font);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, AppColors::current().onSurfaceVariant);
    label->setPalette(pal);
    return label;
}

}  // namespace

FormTextField::FormTextField(Config config, QWidget *parent) : QWidget(parent), m_config(std::move(config)) {
    const AppColors &colors = AppColors::current();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    if (!m_config.label.isEmpty()) {
        layout->addWidget(captionLabel(m_config.label, this));
    }

    // From here on exactly one of m_multi and m_line is set, and it stays so for the field's life.
    if (m_config.minLines > 1) {
        auto *row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        if (!m_config.icon.isNull()) {
            auto *icon = new QLabel(this);
            icon->setPixmap(m_config.icon.pixmap(kIconSize, colors.onSurfaceVariant, devicePixelRatioF()));
            row->addWidget(icon, 0, Qt::AlignTop);
        }
        m_multi = new QPlainTextEdit(this);
        m_multi->setPlaceholderText(m_config.hint);
        m_multi->setAccessibleName(m_config.label);
        // Tab moves on to the next field instead of typing a tab character.
        m_multi->setTabChangesFocus(true);
        const int lineHeight = QFontMetrics(m_multi->font()).lineSpacing();
        // Frame plus 6 px, above and below. With a 1 px frame this is 14, so three lines of 16 px
        // need 62.
        const int chrome = 2 * (m_multi->frameWidth() + 6);
        m_multi->setMinimumHeight(lineHeight * m_config.minLines + chrome);
        // qMax keeps the maximum from falling below the minimum: minLines 3 with maxLines 1 still
        // gives three lines.
        m_multi->setMaximumHeight(lineHeight * qMax(m_config.minLines, m_config.maxLines) + chrome);
        // QPlainTextEdit's signal carries no text, so it is read here; QLineEdit's does and is
        // forwarded directly.
        connect(m_multi, &QPlainTextEdit::textChanged, this, [this] { Q_EMIT textChanged(text()); });
        row->addWidget(m_multi, 1);
        layout->addLayout(row);
    } else {
        m_line = new QLineEdit(this);
        m_line->setPlaceholderText(m_config.hint);
        m_line->setAccessibleName(m_config.label);
        m_line->setMinimumHeight(36);
        m_line->setInputMethodHints(m_config.inputHints);
        if (m_config.obscured) {
            m_line->setEchoMode(QLineEdit::Password);
        }
        if (!m_config.icon.isNull()) {
            m_line->addAction(m_config.icon.toQIcon(kIconSize, colors.onSurfaceVariant), QLineEdit::LeadingPosition);
        }
        connect(m_line, &QLineEdit::textChanged, this, &FormTextField::textChanged);
        if (!m_config.prefix.isEmpty()) {
            // The prefix is a label laid over the line edit, so text() and the validator never see
            // it.
            auto *prefix = new QLabel(m_config.prefix, m_line);
            prefix->setObjectName(QStringLiteral("formFieldPrefix"));
            prefix->setTextFormat(Qt::PlainText);
            prefix->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            QPalette pal = prefix->palette();
            pal.setColor(QPalette::WindowText, colors.onSurfaceVariant);
            prefix->setPalette(pal);
            const int width = QFontMetrics(m_line->font()).horizontalAdvance(m_config.prefix) + 2;
            prefix->setGeometry(8, 0, width, m_line->minimumHeight());
            QMargins margins = m_line->textMargins();
            // Moves the typed text clear of the label: a prefix 20 px wide gets a label of 22 and
            // adds 26 to the left margin.
            margins.setLeft(margins.left() + width + 4);
            m_line->setTextMargins(margins);
        }
        layout->addWidget(m_line);
    }

    m_helper = new QLabel(this);
    m_helper->setWordWrap(true);
    m_helper->setTextFormat(Qt::PlainText);
    QFont small = m_helper->font();
    small.setPixelSize(12);
    m_helper->setFont(small);
    layout->addWidget(m_helper);
    // Comes last because it writes to m_helper.
    showMessage();
}

QString FormTextField::text() const { return m_line ? m_line->text() : m_multi->toPlainText(); }

// Leaves m_error alone: an error on show stays until validate or setErrorText runs. A changed text
// emits textChanged as typing does.
void FormTextField::setText(const QString &text) {
    if (m_line) {
        m_line->setText(text);
    } else {
        m_multi->setPlainText(text);
    }
}

QWidget *FormTextField::editor() const {
    if (m_line) {
        return m_line;
    }
    return m_multi;
}

// Without a validator the field passes, and an error set earlier through setErrorText is cleared
// too.
bool FormTextField::validate() {
    m_error = m_config.validator ? m_config.validator(text()) : std::nullopt;
    showMessage();
    // An error holding an empty string still fails, although showMessage then hides the line.
    return !m_error;
}

// Passing no error brings the helper text back.
void FormTextField::setErrorText(std::optional<QString> error) {
    m_error = std::move(error);
    showMessage();
}

void FormTextField::changeEvent(QEvent *event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        showMessage();
    }
}

void FormTextField::showMessage() {
    const AppColors &colors = AppColors::current();
    const QString shown = m_error ? *m_error : m_config.helper;
    m_helper->setText(shown);
    m_helper->setVisible(!shown.isEmpty());
    QPalette pal = m_helper->palette();
    // setColor without a group sets the colour for all groups, so a disabled field shows the
    // message in the same colour.
    pal.setColor(QPalette::WindowText, m_error ? colors.error : colors.onSurfaceVariant);
    m_helper->setPalette(pal);
}

FormDropdownField::FormDropdownField(QString label, QWidget *parent) : QWidget(parent) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(captionLabel(label, this));
    m_combo = new QComboBox(this);
    m_combo->setAccessibleName(label);
    m_combo->setMinimumHeight(36);
    connect(m_combo, &QComboBox::currentTextChanged, this, [this](const QString &text) {
        // Text changes caused by setOptions are not choices and are not reported.
        if (!m_filling) {
            Q_EMIT chosen(text);
        }
    });
    layout->addWidget(m_combo);
}

void FormDropdownField::setOptions(const QStringList &options, const QString &current) {
    // Clearing, adding and selecting can each change the current text; the flag must cover all of
    // them, and the last step is the selection.
    m_filling = true;
    m_combo->clear();
    m_combo->addItems(options);
    int index = options.indexOf(current);
    // A value missing from the options is kept by adding it at the end: options A and B with
    // current C give A, B, C and index 2. An empty value not among them adds an empty entry, and
    // options() returns the added one as well.
    if (index < 0) {
        m_combo->addItem(current);
        index = m_combo->count() - 1;
    }
    m_combo->setCurrentIndex(index);
    m_filling = false;
}

QString FormDropdownField::current() const { return m_combo->currentText(); }

QStringList FormDropdownField::options() const {
    QStringList out;
    for (int i = 0; i < m_combo->count(); ++i) {
        out.append(m_combo->itemText(i));
    }
    return out;
}

}  // namespace qv
