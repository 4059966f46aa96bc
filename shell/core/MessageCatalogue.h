#pragma once
// The message catalogue: the texts that several windows share, by a key that
// begins with "@", in English and German. Keys are compared without regard to
// case. A lookup answers in the language of LanguageSwitch() at the moment of
// the call, by the rules of TKeyedTexts (English when the text is empty, the key
// itself when the key is unknown).

#include <vector>

#include <QString>

#include "shell/core/WordTable.h"

class TDMStrings {
  public:
    explicit TDMStrings(const std::vector<TWordEntry>& entries);

    QString GetText(const QString& key) const;
    QString GetText(const QString& key, int language) const;
    // The keys as the catalogue spells them, in their stored order.
    const QStringList& keys() const { return keys_; }

  private:
    TKeyedTexts texts_;
    QStringList keys_;
};

// The program's catalogue, read from ":/messages/catalogue.txt" on first use.
// Start-up calls it first, so that a damaged catalogue stops the program at once.
const TDMStrings& DMStrings();
