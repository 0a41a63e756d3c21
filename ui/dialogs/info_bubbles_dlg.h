#pragma once
// "Information Bubbles": whether the toolbox's information bubbles show
// formulae or words.

#include <QDialog>

class QRadioButton;

namespace ui {

class CEzoDoc;

class CInfoBubblesDlg final : public QDialog {
public:
    CInfoBubblesDlg(CEzoDoc& document, QWidget* parent);

    QRadioButton& formulae() const { return *formulae_; }
    QRadioButton& words() const { return *words_; }
    void accept() override;

private:
    CEzoDoc& document_;
    QRadioButton* formulae_;
    QRadioButton* words_;
};

}  // namespace ui
