#pragma once

#include <QAbstractTableModel>
#include <QString>

#include <utility>
#include <vector>

namespace kerovane::ui {

enum class InputKind {
    Line,  // one line of text
    Select,  // one of a few captioned values
    Lines,  // several lines of text
};

// A table whose cells hold inputs, one above the other (none in a cell that
// only shows a text), for an EntryGrid to draw and edit. The model keeps the
// texts; the grid never creates a widget per cell.
class EntryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Header data: the small line under a caption (a coefficient, a matricule).
    static constexpr int kSecondLineRole = Qt::UserRole + 1;

    struct Choice {
        QString caption;
        QString value;
    };
    struct TypedText {
        QModelIndex index;
        int input;
        QString text;
    };

    using QAbstractTableModel::QAbstractTableModel;

    virtual int inputCount(const QModelIndex& index) const = 0;
    virtual InputKind inputKind(const QModelIndex& index, int input) const;
    virtual QString inputText(const QModelIndex& index, int input) const = 0;
    // What the input is called, for screen readers ("Note").
    virtual QString inputName(const QModelIndex& index, int input) const = 0;
    virtual QString placeholder(const QModelIndex& index, int input) const;
    // Why `text` would be shown in red in that input, or empty text.
    virtual QString problemOf(const QModelIndex& index, int input, const QString& text) const;
    // What an input shows at once when its text is erased ("0" for a count
    // that is 0 when empty); empty text by default.
    virtual QString clearedText(const QModelIndex& index, int input) const;
    // The values of a Select input.
    virtual std::vector<Choice> choices(const QModelIndex& index, int input) const;
    // The text of a cell without input.
    virtual QVariant cellData(const QModelIndex& index, int role) const;

    QString problem(const QModelIndex& index, int input) const
    {
        return problemOf(index, input, inputText(index, input));
    }

    // Takes a typed text into an input (even one equal to what it shows) and
    // says so; false when the input takes nothing (read-only, no such input,
    // not one of a select's values).
    bool setInputText(const QModelIndex& index, int input, const QString& text);
    // Several texts at once (a paste), said in one signal; answers how many
    // were taken.
    int setInputTexts(const std::vector<TypedText>& texts);

    // While read-only every input shows its text and takes none.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }

    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    // The user changed a text.
    void edited();

protected:
    // Stores a text that the input accepts, signalling nothing.
    virtual void storeText(const QModelIndex& index, int input, const QString& text) = 0;

private:
    bool accepts(const QModelIndex& index, int input, const QString& text) const;

    bool m_readOnly = false;
};

}  // namespace kerovane::ui
