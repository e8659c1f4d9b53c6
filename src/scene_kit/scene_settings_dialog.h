#pragma once

// The settings dialog every scene with a settings file shows over its screen, in the window (an OverlayHost
// modal): the title as written, a scrolling column of the scene's controls, its fixed note and the error line,
// then "ANULUJ" and "ZAPISZ". The controls edit one JSON map (`data`) made from the settings by their writer;
// saving hands that map to the scene's save action (scene_settings_flow.h builds the record from it with its
// strict reader and saves it through the store). While a save runs every control and both actions are disabled
// and the dialog cannot be dismissed; a failed save shows the failure text and gives the controls back.

#include "platform/json_io.h"
#include "scene_kit/segmented_choice_view.h"

#include <QCoroTask>
#include <QFrame>
#include <QHash>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QVBoxLayout;

namespace velkor {

class TrText;

struct SceneSliderSpec {
    QString key;       // of `data`
    QString label;     // shown as written, followed by ": " and the value
    double minimum = 0;
    double maximum = 1;
    int divisions = 10; // slider steps between minimum and maximum
    bool integer = false; // whole numbers: shown without decimals and stored rounded; else one decimal
    QString viewKey;   // the slider's object name, for tests and laser controls
    std::function<QString(double)> caption; // the whole caption for a value; none: label, ": " and the value
};

// A slider over one row of a scene's settings table (a row with key, minimum and maximum): the row's key and range,
// and the object name "<scene>-<key>" that tests and laser controls find it by.
template <class NumberField>
SceneSliderSpec tableSlider(const char *scene, const NumberField &field, const QString &label, int divisions,
                            bool integer)
{
    SceneSliderSpec spec;
    spec.key = QString::fromLatin1(field.key);
    spec.label = label;
    spec.minimum = field.minimum;
    spec.maximum = field.maximum;
    spec.divisions = divisions;
    spec.integer = integer;
    spec.viewKey = QString::fromLatin1(scene) + u'-' + spec.key;
    return spec;
}

// A number as typed in a text field: blanks around it allowed, a comma or a point before the decimals.
std::optional<double> typedRealNumber(const QString &text);

class SceneSettingsDialog : public QFrame {
    Q_OBJECT

public:
    static constexpr int defaultColumnWidth = 440;

    // `title` is shown as written. `data` is the settings' JSON map.
    SceneSettingsDialog(const QString &title, Json data, int columnWidth = defaultColumnWidth,
                        QWidget *parent = nullptr);

    // ---- the column, top to bottom -----------------------------------------------------------------------------
    // Controls stretch to the column's width unless told otherwise before they are added.
    void setStretchesControls(bool stretches) { m_stretches = stretches; }
    QSlider *addSlider(const SceneSliderSpec &spec);
    // A switch row with its label as written.
    QCheckBox *addSwitch(const QString &key, const QString &label);
    // A drop-down whose label and items are shown through the literal translation.
    QComboBox *addChoice(const QString &key, const QString &labelLiteral, std::vector<SceneChoiceItem> items);
    // Joined segments, one per item, the item of `key`'s value selected; a row of its own with no caption.
    SegmentedChoiceView *addSegments(const QString &key, std::vector<SceneChoiceItem> items);
    // A one-line text field with its label and a help line under it (both through the literal translation). It
    // edits nothing by itself: the scene's check reads it before a save.
    QLineEdit *addTextField(const QString &labelLiteral, const QString &helpLiteral, const QString &text);
    // The label, the field and the help line that addTextField added for `field`: a scene shows or hides them
    // together.
    static std::array<QWidget *, 3> textFieldRows(QLineEdit *field);
    // A wrapped note through the literal translation.
    TrText *addNote(const QString &literal);
    void addGap(int height);
    // Ends the column: a 12-unit gap, the scene's fixed note and the error line.
    void finishColumn(const QString &noteLiteral);

    // ---- saving ------------------------------------------------------------------------------------------------
    // Completes when the settings made from `data` are saved; throws on any failure.
    using SaveAction = std::function<QCoro::Task<>(Json data)>;
    // Runs before a save; a message (a Polish literal) stops it and is shown in the error place.
    using Check = std::function<std::optional<QString>()>;
    void setSaveAction(SaveAction save, QString failureLiteral = QStringLiteral("Nie udało się zapisać ustawień."));
    void setCheck(Check check) { m_check = std::move(check); }
    // The save button's Polish caption while a save runs; by default it keeps "ZAPISZ".
    void setSavingCaption(QString literal) { m_savingCaption = std::move(literal); }

    // "ZAPISZ": checks, then saves; `saved` follows a save that completed.
    void save();

    const Json &data() const { return m_data; }
    void setValue(const QString &key, Json value);
    bool isSaving() const { return m_saving; }
    // The Polish literal of the error line; empty when none is shown.
    const QString &errorText() const { return m_error; }
    void clearError();

    QLabel *titleLabel() const { return m_title; }
    QLabel *sliderText(const QString &key) const { return m_sliderTexts.value(key); }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *saveButton() const { return m_saveButton; }
    TrText *errorLine() const { return m_errorLine; }

signals:
    void saved();
    void cancelRequested();

private:
    void addRow(QWidget *row);
    QCoro::Task<> runSave();
    void saveFinished(bool ok);
    void refresh();

    Json m_data;
    int m_columnWidth;
    bool m_stretches = true;
    SaveAction m_saveAction;
    Check m_check;
    QString m_failureLiteral;
    QString m_savingCaption = QStringLiteral("ZAPISZ");
    bool m_saving = false;
    QString m_error;
    bool m_refreshing = false;

    QLabel *m_title;
    QWidget *m_column;
    QVBoxLayout *m_columnLayout;
    TrText *m_errorLine = nullptr;
    QPushButton *m_cancel;
    QPushButton *m_saveButton;
    QHash<QString, QLabel *> m_sliderTexts;
    std::vector<QWidget *> m_controls;
    std::vector<std::function<void()>> m_refreshers;
};

} // namespace velkor
