#pragma once

#include "ui/frame/page.h"

class QBoxLayout;
class QCheckBox;
class QLabel;
class QPushButton;

namespace kerovane::ui {

class CardView;
class ColorField;
class Form;
class Panel;
class RecordBinding;
class ResponsiveGrid;
class SelectField;
class SettingsListEditor;
class StickyColumn;
class TextField;

// The customisation of the card: the twenty settings, the two lists with
// their rules applied as they are typed, and beside them a card drawn with
// the values as typed. Nothing reaches the store, the theme or the other
// pages before "Enregistrer la personnalisation".
class SettingsPage : public Page {
    Q_OBJECT
public:
    explicit SettingsPage(PageHost& host, QWidget* parent = nullptr);

    void showState(const actions::WindowState& state) override;
    void setLayoutMode(LayoutMode mode) override;

    void save();

    // The form as it stands: what "Enregistrer la personnalisation" sends.
    const Json& form() const { return m_form; }
    CardView* preview() const { return m_preview; }
    SettingsListEditor* columnList() const { return m_columns; }
    SettingsListEditor* summaryRowList() const { return m_summaryRows; }

private:
    TextField* addNumber(const QString& caption, const char* key);
    ColorField* addColor(const QString& caption, const char* key);
    QWidget* makePhotoRow();
    void showForm();
    void showLists();
    void fetchPreviewCard(const actions::WindowState& state);
    void showSampleCard(const actions::WindowState& state);

    Json m_form;
    RecordBinding* m_binding;
    ResponsiveGrid* m_grid;
    Form* m_formSubmit;
    SelectField* m_paper;
    QCheckBox* m_photo;
    SettingsListEditor* m_columns;
    SettingsListEditor* m_summaryRows;
    QBoxLayout* m_body;
    Panel* m_formPanel;
    StickyColumn* m_previewColumn;
    CardView* m_preview;
    QLabel* m_previewNote;
};

}  // namespace kerovane::ui
