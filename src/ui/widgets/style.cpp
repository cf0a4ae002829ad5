/*
 * Builds one style sheet text from two theme colours, which themeFromSettings() reads from saved
 * settings through parseColor(). buildStyleSheet() appends rules piece by piece; the local helpers
 * write the translucent colours, gradients and button states that several rules share. The order
 * of the pieces matters: between selectors of equal specificity the later rule wins, while a more
 * specific selector wins wherever it stands.
 */
#include "ui/widgets/style.h"

#include <QRegularExpression>

#include "common/values.h"

namespace kerovane::ui {

namespace {

// `alpha` scales the colour's own opacity, and the product is written on the 0 to 255 scale: an
// opaque #111111 at 0.55 gives 0.55 * 255 = 140.25, so "rgba(17, 17, 17, 140)".
QString rgba(const QColor& color, double alpha)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(qRound(alpha * color.alphaF() * 255));
}

// The coordinates are fractions of the painted box, so the gradient runs from its top left to its
// bottom right corner whatever the widget's size.
QString gradient(const QString& from, const QString& to)
{
    return QStringLiteral("qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 %1, stop:1 %2)").arg(from, to);
}

// Both ends get the same `alpha`, which lets a disabled button keep its gradient and only fade.
QString gradient(const QColor& from, const QColor& to, double alpha = 1.0)
{
    return gradient(rgba(from, alpha), rgba(to, alpha));
}

// The style of one button kind, with its disabled state drawn at 55 %
// opacity (background and text made translucent together).
QString buttonKind(const QString& selector, const QColor& text, const QString& background,
                   const QString& disabledBackground, const QString& border = QStringLiteral("none"))
{
    // The placeholders are not in argument order: %4 is the faded text, %5 the border and %6 the
    // disabled background. They are filled by a single arg() call, which does not search the
    // inserted texts for further placeholders. :hover and :disabled have equal specificity, so
    // :disabled has to come last to win when both apply. It sets no border, and the one from the
    // first rule therefore stays on a disabled button.
    return QStringLiteral("%1 { color: %2; background: %3; border: %5; }\n"
                          "%1:hover { background: %3; border: %5; }\n"
                          "%1:disabled { color: %4; background: %6; }\n")
        .arg(selector, text.name(), background, rgba(text, 0.55), border, disabledBackground);
}

}  // namespace

std::optional<QColor> parseColor(const Json& value)
{
    // The type is checked first because the settings may hold a number or null here, from which no
    // string can be taken.
    if (!value.is_string())
        return std::nullopt;
    // Static, so the expression is built on the first call only and shared by later ones.
    static const QRegularExpression pattern(QStringLiteral("^#([0-9a-fA-F]{3}|[0-9a-fA-F]{6})$"));
    QString text = QString::fromStdString(value.get<std::string>());
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    // Four characters mean the short form, "#" and three digits. Each digit is written twice:
    // "#f60" becomes "#ff6600".
    if (text.size() == 4)
        text = QStringLiteral("#%1%1%2%2%3%3").arg(text[1]).arg(text[2]).arg(text[3]);
    return QColor(text);
}

Theme themeFromSettings(const Json& settings)
{
    Theme theme;
    // At this point theme.primary still holds the default of Theme, so value_or() gives that
    // default back when the text is no colour. The two colours are judged apart: a bad primary
    // does not cost a good secondary.
    if (const Json* primary = member(settings, "primary_color"))
        theme.primary = parseColor(*primary).value_or(theme.primary);
    if (const Json* secondary = member(settings, "secondary_color"))
        theme.secondary = parseColor(*secondary).value_or(theme.secondary);
    return theme;
}

QString buildStyleSheet(const Theme& theme)
{
    // Only `p` and `s` vary from one theme to another; the other colours in the sheet are fixed.
    const QColor& p = theme.primary;
    const QColor& s = theme.secondary;
    const QColor ink(0x0f, 0x17, 0x2a);
    const QColor white(Qt::white);
    // Rules with fixed colours are appended as whole raw blocks that never pass through arg(). A
    // rule that needs a theme colour goes in a separate literal with numbered placeholders, so a
    // new themed rule belongs there and not inside a raw block.
    QString css;

    // Frame: fixed window and sidebar gradients; every scroller see-through.
    css += QStringLiteral(R"(
* { font-size: 14px; }
QWidget#appFrame {
  background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #fff36d, stop:0.52 #fff7a8, stop:1 #fff9c7);
  color: #0f172a;
}
QScrollArea { background: transparent; border: none; }
QWidget#qt_scrollarea_viewport { background: transparent; }
QWidget#sidebar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #a7c7b7, stop:1 #9ed8f2); }
QLabel#brandBadge {
  min-width: 48px; max-width: 48px; min-height: 48px; max-height: 48px;
  border-radius: 14px; color: white; font-size: 18px; font-weight: 900;
  background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #2f855a, stop:1 #0284c7);
}
QLabel#brandTitle { font-size: 20px; font-weight: 800; color: #0f172a; }
QLabel#brandYear { font-size: 13px; font-weight: 700; color: #164e63; }
QPushButton[nav="true"] {
  text-align: left; color: #0f172a; font-weight: 700; font-size: 14px;
  background: rgba(255, 255, 255, 0.62); border: 1px solid rgba(255, 255, 255, 0.75);
  border-radius: 14px; padding: 11px 14px; margin-left: 0px; margin-right: 4px;
}
QPushButton[nav="true"]:hover, QPushButton[nav="true"]:checked {
  color: white; border: 1px solid transparent; margin-left: 4px; margin-right: 0px;
  background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #2f855a, stop:1 #38bdf8);
}
QWidget#topBar {
  background: rgba(255, 255, 255, 0.74); border: 1px solid rgba(255, 255, 255, 0.85); border-radius: 22px;
}
QLabel#schoolName { font-size: 16px; font-weight: 800; color: #0f172a; }
QLabel#yearLine { font-size: 13px; color: #334155; }
QLabel#creditLine { font-size: 12px; font-weight: 800; color: rgba(51, 65, 85, 0.92); }
QLabel#loadingText { font-size: 16px; font-weight: 700; color: #334155; }
QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }
QScrollBar:horizontal { background: transparent; height: 10px; margin: 2px; }
QScrollBar::handle { background: rgba(15, 23, 42, 0.28); border-radius: 3px; }
QScrollBar::handle:vertical { min-height: 32px; }
QScrollBar::handle:horizontal { min-width: 32px; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }
QToolTip { color: #0f172a; background: #ffffff; border: 1px solid #cbd5e1; padding: 6px; }
)");
    // The left edge takes the secondary colour, unless the [danger="true"] rule that follows
    // overrides it: its extra attribute makes it more specific. Qt matches such property selectors
    // when a widget is polished, so code that changes the property on a visible widget must
    // unpolish and polish it again, as TextField::showValidity() does for "invalid".
    css += QStringLiteral("QFrame#toastBox { background: #0f172a; border-left: 6px solid %1; border-radius: 14px; }\n"
                          "QLabel#toast { color: white; background: transparent; font-weight: 700; }\n"
                          "QPushButton#toastAction { color: #0f172a; background: #ffffff; border: none; }\n")
               .arg(s.name());
    // A failure: the danger note's red, so that a refusal is never mistaken
    // for a success.
    css +=
        QStringLiteral("QFrame#toastBox[danger=\"true\"] { background: #7f1d1d; border-left: 6px solid #dc2626; }\n");

    // Page elements: panels, notes, titles, captions.
    css += QStringLiteral(R"(
QFrame[panel="true"] {
  background: rgba(255, 255, 255, 232); border: 1px solid rgba(15, 23, 42, 0.08); border-radius: 26px;
  margin-bottom: 6px;
}
QLabel[note="danger"] {
  background: #fff1f2; color: #991b1b; font-weight: 800; padding: 16px 22px;
  border: 1px solid #fecdd3; border-left: 6px solid #dc2626; border-radius: 18px;
}
QLabel[role="pageTitle"] { font-size: 30px; font-weight: 800; color: #0f172a; }
QLabel[role="pageSubtitle"] { font-size: 15px; color: #334155; }
QLabel[role="heroTitle"] { font-size: 35px; font-weight: 900; color: #0f172a; }
QLabel[role="heading"] { font-size: 20px; font-weight: 800; color: #0f172a; }
QLabel[role="caption"] { font-size: 13px; font-weight: 700; color: #475569; }
QLabel[role="text"] { color: #334155; }
QLabel[role="strong"] { font-weight: 800; color: #0f172a; }
QLabel[role="muted"] { color: #64748b; }
QLabel[role="small"] { font-size: 12px; color: #64748b; }
QLabel[role="emptyRow"] { color: #94a3b8; }
QLabel[role="badgeActive"] {
  background: #dcfce7; color: #166534; border-radius: 8px; padding: 2px 8px; font-size: 11px; font-weight: 800;
}
QLabel[role="folderIcon"] { font-size: 36px; }
QLabel[role="folderName"] { font-size: 20px; font-weight: 800; color: #0f172a; }
QLabel[role="statCaption"] { font-size: 15px; font-weight: 700; color: #334155; }
QLabel[role="imagePreview"] { background: #ffffff; border: 1px solid #cbd5e1; border-radius: 14px; padding: 4px; }
QPushButton[card="stat"] {
  text-align: left; background: rgba(255, 255, 255, 232); border: 1px solid rgba(15, 23, 42, 0.08);
  border-radius: 26px; padding: 20px 22px;
}
QPushButton[card="stat"]:hover { border: 1px solid rgba(15, 23, 42, 0.22); }
QTableWidget[simpleTable="true"] {
  background: transparent; border: none; gridline-color: transparent; color: #0f172a;
  selection-background-color: transparent; selection-color: #0f172a;
}
QTableWidget[simpleTable="true"]::item { border-bottom: 1px solid #e2e8f0; padding: 6px 10px; }
QHeaderView { background: transparent; }
QHeaderView::section {
  background: #f1f5f9; color: #0f172a; font-weight: 800; border: none; border-bottom: 1px solid #cbd5e1;
  padding: 10px;
}
)");
    // Kept out of the block above because the figure is drawn in the primary colour.
    css +=
        QStringLiteral("QLabel[role=\"statFigure\"] { font-size: 34px; font-weight: 900; color: %1; }\n").arg(p.name());

    // Inputs, with the focus border in the primary colour.
    css += QStringLiteral(R"(
QLineEdit, QComboBox {
  background: #ffffff; color: #0f172a; border: 1px solid #cbd5e1; border-radius: 14px;
  padding: 9px 12px; min-height: 22px;
}
QLineEdit:disabled, QComboBox:disabled { color: #94a3b8; background: #f8fafc; }
QComboBox::drop-down { border: none; width: 30px; }
QComboBox::down-arrow { image: url(:/icons/chevron-down.png); width: 10px; height: 6px; }
QComboBox QAbstractItemView {
  background: #ffffff; color: #0f172a; border: 1px solid #cbd5e1; padding: 4px; outline: none;
}
)");
    // The four placeholders are one colour at falling strength: solid for the border, then alpha
    // 89 for selected text (0.35 * 255 = 89.25), 31 for the selected list row and 36 for the ring.
    // In a style sheet "--" stands for the "::" of a C++ name, and a qproperty- entry sets the Qt
    // property of that name on the widget, here ringColor on the fields.
    css += QStringLiteral("QLineEdit:focus, QComboBox:focus, QComboBox:on { border: 1px solid %1; }\n"
                          "QLineEdit { selection-background-color: %2; }\n"
                          "QComboBox QAbstractItemView { selection-background-color: %3; selection-color: #0f172a; }\n"
                          "kerovane--ui--Field { qproperty-ringColor: %4; }\n")
               .arg(p.name(), rgba(p, 0.35), rgba(p, 0.12), rgba(p, 0.14));

    // Buttons: one base, four kinds, two extra sizes.
    css += QStringLiteral(R"(
QPushButton {
  border-radius: 14px; padding: 10px 16px; font-size: 14px; font-weight: 800;
}
QPushButton[buttonSize="small"] { border-radius: 11px; padding: 6px 11px; font-size: 12px; }
QPushButton[buttonSize="big"] { border-radius: 18px; padding: 15px 26px; font-size: 16px; }
)");
    // The kinds have to be appended before the focus rule further down.
    // `QPushButton[kind="plain"]` and `QPushButton:focus` are equally specific and both set the
    // border, so with the order reversed the ring would give way to the kind's own border. The
    // focus paddings are each 3px smaller than the normal ones to make room for the 3px ring: 7 +
    // 3 = 10 and 13 + 3 = 16, so a borderless button keeps its size.
    const QColor plain(0xe2, 0xe8, 0xf0);
    css += buttonKind(QStringLiteral("QPushButton[kind=\"plain\"]"), ink, plain.name(), rgba(plain, 0.55));
    // The disabled background is the same gradient at 0.55, matching the 0.55 that buttonKind()
    // applies to the text.
    css += buttonKind(QStringLiteral("QPushButton[kind=\"primary\"]"), white, gradient(p, s), gradient(p, s, 0.55));
    // The one kind with a border of its own, the primary colour at a quarter strength (0.25 * 255
    // = 63.75, written as 64). Its backgrounds are translucent white, so what lies behind shows
    // through a little.
    css += buttonKind(QStringLiteral("QPushButton[kind=\"ghost\"]"), p, QStringLiteral("rgba(255, 255, 255, 0.9)"),
                      QStringLiteral("rgba(255, 255, 255, 0.5)"), QStringLiteral("1px solid %1").arg(rgba(p, 0.25)));
    // Fixed reds rather than theme colours: a destructive button looks the same whatever the
    // school has chosen.
    const QColor danger(0xdc, 0x26, 0x26);
    const QColor dangerEnd(0xfb, 0x71, 0x85);
    css += buttonKind(QStringLiteral("QPushButton[kind=\"danger\"]"), white, gradient(danger, dangerEnd),
                      gradient(danger, dangerEnd, 0.55));
    // A keyboard user sees where the focus is, on light and dark buttons
    // alike: a ring in the secondary colour over a white gap.
    css += QStringLiteral("QPushButton:focus, QToolButton:focus { border: 3px solid %1; padding: 7px 13px; }\n"
                          "QPushButton[buttonSize=\"small\"]:focus { padding: 3px 8px; }\n"
                          "QPushButton[buttonSize=\"big\"]:focus { padding: 12px 23px; }\n"
                          "QCheckBox:focus { border: 2px solid %1; border-radius: 6px; }\n")
               .arg(s.name());
    // The card of the record being edited.
    css += QStringLiteral("QFrame[panel=\"true\"][editing=\"true\"] { border: 2px solid %1; background: %2; }\n")
               .arg(p.name(), rgba(p, 0.10));
    // A value that cannot be sent: red, with its tooltip saying why.
    css += QStringLiteral("QLineEdit[invalid=\"true\"] { border: 2px solid #dc2626; background: #fff1f2; }\n");
    // Pupil cards draw their avatars and buttons themselves, in the theme.
    css +=
        QStringLiteral("kerovane--ui--StudentListView { qproperty-primaryColor: %1; qproperty-secondaryColor: %2; }\n")
            .arg(p.name(), s.name());
    // The text depends on nothing but the two colours, so equal themes give equal sheets and
    // comparing Theme values is enough to know whether a new one is needed.
    return css;
}

}  // namespace kerovane::ui
