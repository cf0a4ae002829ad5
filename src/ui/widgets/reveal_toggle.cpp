/*
 * Wraps a line edit and a checkable button in one row; the button's checked state decides the echo
 * mode, the caption and the accessible name together.
 */
#include "ui/widgets/reveal_toggle.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace kerovane::ui {

QWidget* withRevealToggle(QLineEdit* input, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    // Matches the button's unchecked start: `toggled` fires only on a change, so the first state
    // has to be set here.
    input->setEchoMode(QLineEdit::Password);
    layout->addWidget(input, 1);
    auto* reveal = new QToolButton(row);
    reveal->setObjectName(QStringLiteral("revealButton"));
    reveal->setCheckable(true);
    reveal->setText(QStringLiteral("Afficher"));
    reveal->setAccessibleName(reveal->text());
    reveal->setToolTip(QStringLiteral("Afficher ou masquer ce qui est tapé"));
    reveal->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(reveal);
    // With `input` as the context, the connection ends when the input is destroyed.
    QObject::connect(reveal, &QToolButton::toggled, input, [input, reveal](bool shown) {
        input->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
        reveal->setText(shown ? QStringLiteral("Masquer") : QStringLiteral("Afficher"));
        reveal->setAccessibleName(reveal->text());
    });
    return row;
}

}  // namespace kerovane::ui
