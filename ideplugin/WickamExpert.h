#pragma once
// The plug-in's expert, `TWickamExpert`: registered with the IDE by the entry
// point and deleted by the IDE when it unloads the library.
//
// Creating it starts the server instance ("wickam -srv") and, when that start
// succeeded, inserts the submenu "&Wickam" after the IDE's Tools gallery item
// with the commands "&Format", "&Nassi Chart" and "&Setup" (each a handover to
// the server, see THandOver). Deleting it closes the server instance (its
// monitor window) and takes its four menu items out again.

#include <array>

#include "ideplugin/HandOver.h"
#include "ideplugin/IdeServices.h"

class TWickamExpert : public TIExpert {
  public:
    TWickamExpert(TIToolServices& ide, TIdeWindow ideWindow);
    ~TWickamExpert() override;

    std::string GetName() override { return "Brindlewick Expert"; }
    std::string GetAuthor() override { return "quorvan"; }
    std::string GetComment() override { return "Expert Interface for Brindlewick"; }
    std::string GetPage() override { return {}; }
    std::int64_t GetGlyph() override { return 0; }
    TExpertStyle GetStyle() override { return TExpertStyle::AddIn; }
    unsigned GetState() override { return esEnabled; }
    std::string GetIDString() override { return "Dervalin.WKX"; }
    std::string GetMenuText() override { return "'"; }
    void Execute() override {}

  private:
    // One command of the submenu: its click runs its handover.
    class TCommandItem : public TIMenuClickHandler {
      public:
        TCommandItem(TWickamExpert& expert, const TServerCommand& command)
            : Expert(expert), Command(command) {}
        void MenuClick(TIMenuItemIntf* sender) override;

      private:
        TWickamExpert& Expert;
        const TServerCommand& Command;
    };

    void AddMenu();

    TIToolServices& Ide;
    TServerProgram Server;
    THandOver HandOver;
    TCommandItem FormatClick{*this, kFormatCommand};
    TCommandItem NassiChartClick{*this, kNassiChartCommand};
    TCommandItem SetupClick{*this, kSetupCommand};
    TIMenuItemIntf* MainItem = nullptr;
    TIMenuItemIntf* FormatItem = nullptr;
    TIMenuItemIntf* NassiChartItem = nullptr;
    TIMenuItemIntf* SetupItem = nullptr;
};
