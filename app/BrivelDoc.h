#pragma once
// The program's one document: it owns the drawing (its pages, and through them sheets,
// layers and shapes), the current page, the print area, the drawing grid and the undo rings.
// It is the one place through which tools, dialogs, commands and plug-ins change the
// drawing's structure: every structural operation records an undo node into the open undo
// pack, when one is open, and tells the views with update hints.
//
// The native drawing file (Serialize) is in BrivelDocFile.cpp; the choice between the native
// reader and writer and the plug-ins' import and export entries is in BrivelDocDispatch.cpp.
//
// Views attach themselves as CDocumentView observers and receive every hint; a view that
// sends a hint passes itself as the sender and does not receive it back.

#include "core/CadDocument.h"
#include "core/CadGrid.h"
#include "core/CadPage.h"
#include "core/Undo.h"
#include "platform/CommandRouter.h"
#include "shapes/CadParts.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CPlugin;
namespace plat {
class Archive;
class ArchiveException;
class EnhMetafile;
class FileException;
} // namespace plat

// What a view of the document receives.
class CDocumentView {
public:
    virtual ~CDocumentView() = default;
    // A hint of core/UpdateHint.h. sender is the view that caused it, or null.
    virtual void OnUpdate(const void* sender, int hint, const CHintObject& object) = 0;
    // A drawing was opened, begun or inserted: the view lays itself out anew.
    virtual void OnInitialUpdate() {}
};

// Flags of EnumPages, and its callback: answer 0 to stop the walk.
inline constexpr int ENUM_PAGE_FORWARD = 0x4;
inline constexpr int ENUM_PAGE_BACKWARD = 0x8;
using EnumPageProc = int (*)(CCadPage* page, void* context, void* userData);

// GotoPage's directions.
enum class PageDirection { Previous = 1, Next = 2 };
// Whether MoveLayer takes the layer away from its place or leaves it there.
enum class LayerMove { Move, Copy };
// Whether DeleteContents empties the drawing while a file is read into it: not while a file
// is inserted into the current drawing.
enum class ClearOnLoad { No, Yes };

// How the import of a file through a plug-in entry ended: read; not a file the entry reads;
// failed after the plug-in told the user why; given up by the user.
enum class ImportResult { Imported, NotRecognised, Reported, Cancelled };

class QTimer;

class CBrivelDoc : public CCadDocument {
public:
    // The program's document: registered with the plug-in manager as the document plug-ins
    // work on, and driving the current tool. The drawing is empty until OnNewDocument or an
    // open.
    CBrivelDoc();
    ~CBrivelDoc() override;
    CBrivelDoc(const CBrivelDoc&) = delete;
    CBrivelDoc& operator=(const CBrivelDoc&) = delete;

    // Views. The document does not own them; a view removes itself before it goes.
    void AddView(CDocumentView* view);
    void RemoveView(CDocumentView* view);
    void UpdateAllViews(const void* sender, int hint, const CHintObject& object) override;
    // Tells every view that the drawing was opened, begun or inserted.
    void SendInitialUpdate();

    // The document's commands (undo, redo, insert from file and the page, sheet and layer
    // commands that need no dialog). The application puts them in its command chain.
    plat::CommandTarget& GetCommandTarget() { return m_commands; }

    // Accessors; none changes the drawing.
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    // The page at a 0-based index; empty for an index out of range.
    CObjectPtr<CCadPage> GetPage(int index) const;
    CObjectPtr<CCadPage> GetCurrentPage() const override { return m_currentPage; }
    CObjectPtr<CCadSheet> GetCurrentSheet() const override;
    CObjectPtr<CCadLayer> GetCurrentLayer() const override;
    // 0-based; 0 when the current page is not in the drawing.
    int GetCurrentPageIndex() const;
    // 1-based; 0 when the current page is not in the drawing.
    int GetCurrentPageNumber() const;
    CObjectPtr<CCadPage> GetFirstPage() const { return GetPage(0); }
    // The first page of that name (exact compare), else empty.
    CObjectPtr<CCadPage> FindPage(const std::string& name) const;
    // ENUM_PAGE_FORWARD walks first to last, ENUM_PAGE_BACKWARD last to first. Answers 1 when
    // every page was visited, 0 when the callback stopped the walk or no direction is given.
    int EnumPages(int flags, EnumPageProc callback, void* context, void* userData);
    // The current page's EnumSheets; 0 without a current page.
    int EnumSheets(int flags, EnumSheetProc callback, void* context, void* userData);

    double GetPaperScaleFactor() const override;
    CFloatPoint GetPaperExtent() const override;
    CPaperSizeInfo GetPaperSize() const override;
    void SetPaperSize(const CPaperSizeInfo& paper) override;
    int GetPaperDirect() const override;
    void SetPaperDirect(int direction) override;
    // The scale chosen for the current sheet: it becomes the default scale of new sheets
    // and the current sheet's scale (its shapes keep their real size, and the change goes
    // into the open undo pack); marks the document modified and sends hint 6 kind 4.
    void SetPaperScale(const CPaperScaleInfo& scale);

    CCadGrid& GetGrid() { return m_grid; }
    const CCadGrid& GetGrid() const override { return m_grid; }
    CFloatPoint GetGridOrigin() const override { return m_grid.GetOrigin(); }
    // Also stored as the options "PaperOriginX" and "PaperOriginY" for later drawings.
    void SetGridOrigin(const CFloatPoint& origin) override;

    double GetZoom() const { return m_zoom; }
    void SetZoom(double zoom) { m_zoom = zoom; }
    double GetPrintScale() const override { return m_printScale; }
    void SetPrintScale(double scale) { m_printScale = scale; }
    CFloatPoint GetPrintOrigin() const override { return m_printOrigin; }
    void SetPrintOrigin(const CFloatPoint& origin) { m_printOrigin = origin; }
    CFloatPoint GetPrintableSize() const override { return m_printableSize; }
    void SetPrintPlacement(const CFloatPoint& origin, double scale) override {
        m_printOrigin = origin;
        m_printScale = scale;
    }
    // From the print origin, printable size times print scale; normalised.
    CFloatRect GetPrintAreaRect() const;
    // Reads the printable size (mm) of the program's printer; without a usable printer the
    // whole print area becomes 0.
    void UpdatePrintableSize();

    bool IsLoading() const { return m_loading; }
    bool IsForeign() const { return m_foreign; }
    bool IsLegacyHeader() const override { return m_legacyHeader; }
    bool IsSnapSuspended() const override { return m_snapSuspended; }

    // Structural operations. Each records an undo node into the open pack, when one is open,
    // and sends its hints. Operations on objects that are not in the drawing change nothing
    // and answer 0.
    CShapeLocation AddShape(const CShapeLocation& location, CCadShape* shape) override;
    int RemoveShape(CShapeLocation& result, const CShapeLocation& location) override;
    int AddLayer(CObjectPtr<CCadLayer>& result, CCadLayer* position, const char* name,
                 int flags) override;
    // Inserts the layer into the current page before position and makes it current; 0 when
    // its name exists there.
    int InsertLayerBefore(CCadLayer* position, CCadLayer* layer);
    // result: the layer that followed.
    int RemoveLayer(CObjectPtr<CCadLayer>& result, CCadLayer* layer);
    // One undo step that puts a clone of a layer of the current page, shapes included,
    // before position (after the last layer for null) and makes the clone current. Move:
    // the layer itself goes, and the clone keeps its name; nothing happens when position is
    // the layer. Copy: the layer stays and the clone takes the page's next free layer name.
    // 0, changing nothing, for a layer or position that is not in the current page.
    int MoveLayer(CCadLayer* layer, CCadLayer* position, LayerMove mode);
    int AddSheet(CObjectPtr<CCadSheet>& result, CCadSheet* position, const char* name,
                 int flag) override;
    int InsertSheetBefore(CCadSheet* position, CCadSheet* sheet);
    // result: the sheet that followed.
    int RemoveSheet(CObjectPtr<CCadSheet>& result, CCadSheet* sheet);
    // A new page under name (the first free "page%d" for null) inserted at index (appended
    // for an index below 0 or past the end) and made current.
    int NewPage(CObjectPtr<CCadPage>& result, int index, const char* name);
    int InsertPage(CCadPage* position, CCadPage* page) override;
    int RemovePage(CObjectPtr<CCadPage>& result, CCadPage* page) override;

    // Current objects; no undo nodes.
    int SetCurrentPage(CCadPage* page, ViewNotify notify, PageSwitch mode) override;
    int SetCurrentSheet(CCadSheet* sheet, ViewNotify notify) override;
    int SetCurrentLayer(CCadLayer* layer, ViewNotify notify) override;
    // The current tool lets go of the picks the user could not make now (off the current
    // sheet, on a layer not drawn, or on another layer while those may not be edited).
    void DropPicksOutOfReach();
    // The previous or next page made current with notification; 0 at either end.
    int GotoPage(PageDirection direction);
    void SetPageName(CCadPage* page, const std::string& name) override;
    void SetSheetName(CCadSheet* sheet, const std::string& name) override;

    int LocateShape(const CCadShape* shape, SheetScope sheets, CShapeLocation& result,
                    LayerScope layers) override;
    int HitTestShape(CViewProxy& proxy, const CFloatPoint& point, CShapeLocation& result,
                     int searchFlag, LayerScope layers) override;

    // The snap searches (BrivelDocSnap.cpp).
    int SnapToPoint(CViewProxy& proxy, CSnapPoint& snap, const CFloatPoint& point, uint32_t kinds,
                    SheetScope sheets, LayerScope layers) override;
    int SnapToSurface(CViewProxy& proxy, CSnapPoint& snap, const CFloatPoint& point, int queryFlags,
                      SheetScope sheets, LayerScope layers) override;
    int SnapToCrossingWith(CViewProxy& proxy, CCadShape& shape, CSnapPoint& snap,
                           const CFloatPoint& point, CrossingScope crossings, SheetScope sheets,
                           LayerScope layers) override;

    // Undo.
    // A Begin inside an open pack joins it. A pack that its action leaves open (the action
    // failed between Begin and End) is closed once control is back in the event loop it was
    // opened from, before the next action: its changes become an undo step of their own. An
    // action may run dialogs while its pack is open (their event loops are nested), but must
    // not otherwise give control back to the event loop before it ends its pack.
    void BeginUndoPack() override;
    void EndUndoPack() override;
    // Both rings keep the newest n packs.
    void SetMaxUndo(int n);
    bool CanUndo() const { return !m_undo.IsEmpty(); }
    bool CanRedo() const { return !m_redo.IsEmpty(); }
    // Commands 57643 and 57644: the newest step of the ring undone, its inverse pushed onto
    // the other ring; nothing when the ring is empty.
    void OnEditUndo();
    void OnEditRedo();
    const CUndoBuffer& GetUndoBuffer() const { return m_undo; }
    const CUndoBuffer& GetRedoBuffer() const { return m_redo; }

    // Life cycle.
    // Empties the document and makes the default page, sheet and layer; the path and the
    // modified flag are cleared and the title becomes the default one.
    bool OnNewDocument();
    // Empties the drawing; does nothing while a file is being inserted.
    void DeleteContents();

    // The document's state as a file: path, title, modified flag.
    const std::string& GetPathName() const { return m_pathName; }
    // The file name of the path without its extension, or the default title (UTF-8).
    const std::string& GetTitle() const { return m_title; }
    void SetModifiedFlag(bool modified) override;
    bool IsModified() const override { return m_modified; }
    // Called after the title or the modified flag changed.
    void SetTitleListener(std::function<void()> listener) { m_titleListener = std::move(listener); }

    // The native file (BrivelDocFile.cpp): writes or reads the drawing. Reading raises
    // plat::ArchiveException (cause 5 for malformed input); the document is left usable.
    void Serialize(plat::Archive& archive);

    // Open and save dispatch (BrivelDocDispatch.cpp).
    // Opens a drawing in place of the current one. On failure the user has been told why (or
    // cancelled a question of the import), and the drawing is as it was.
    bool OnOpenDocument(const std::string& path);
    int OpenWithDefaults(const std::string& path, bool& foreign, ClearOnLoad clear);
    int OpenByExtension(const std::string& path, bool& foreign, ClearOnLoad clear);
    // The paper setup (when the entry asks for it) and the import. Cancelling the paper setup
    // gives up the import.
    ImportResult ImportWithPlugin(CPlugin& plugin, int entry, const std::string& path);
    // ImportWithPlugin into a document of its own, whose pages this one takes only when the
    // import succeeded: replacing the drawing, or added to it while a file is inserted.
    ImportResult ImportThroughReader(CPlugin& plugin, int entry, const std::string& path);
    // The import through the entry listed at that position of the Open dialog. 1 on success;
    // a file the entry does not recognise is reported to the user.
    int ImportByFilterIndex(const std::string& path, int filterIndex);
    // Saves natively for the extension "bvx", else through the first plug-in that exports
    // the extension. A failed native save leaves the file as it was.
    bool OnSaveDocument(const std::string& path);
    int ExportWithPlugin(CPlugin& plugin, int entry, const std::string& path);
    // The path, with the native extension put in place of any other (one in upper or mixed
    // case stays as written); added to the recent files when asked and the drawing is native. A
    // drawing that came from or went to another format keeps no path.
    void SetPathName(const std::string& path, bool addToRecentFiles);
    void ReportUnknownFormat(const std::string& path);
    // Reads a drawing file into the current drawing, appending its pages; marks the
    // document modified and tells the views. False, with the drawing as it was, on failure.
    bool InsertFromFile(const std::string& path);
    // Command 37229: the File Open dialog, then InsertFromFile.
    void OnInsertFromFile();
    // The sheet name dialog on the sheet (the current sheet when null); OK renames it. A name
    // another sheet of the page has is refused with a message, and the dialog stays open for
    // another one.
    void OnSheetSettings(CCadSheet* sheet = nullptr);

    // Asks whether to save a modified drawing: true to go on (saved or not to be saved),
    // false when the user cancels or the save fails.
    bool SaveModified();
    // File Save (57603) and Save As (57604): the file dialog when there is no path, or
    // always for Save As.
    bool DoFileSave();
    bool DoSave(const std::string& path);

    // Where the paper setup dialog comes from, for a plug-in import that asks for it: it
    // shows the paper and orientation and answers false for Cancel. Without one the import
    // cannot set up its paper and fails.
    using PaperSetupPrompt = std::function<bool(CPaperSizeInfo& paper, int& direction)>;
    static void SetPaperSetupPrompt(PaperSetupPrompt prompt);
    static bool HasPaperSetupPrompt();

    // The current page recorded as an enhanced metafile for the default printer, or for the
    // screen without one, as it is printed (DocumentDrawing.cpp). The caller owns it.
    std::unique_ptr<plat::EnhMetafile> RenderEnhMetafile();

    // The paper size and orientation of a plug-in's paper record (BrivelDocQuery.cpp): both
    // become the document's, which is marked modified and tells the views when either
    // changed. 1.
    int SetPaperFromParam(const CPaperSizeInfo& paper, int direction);
    // The document queries of the plug-in interface, codes 600 to 1205 (BrivelDocQuery.cpp).
    // Object handles a plug-in passes are looked up in the drawing before they are used; a
    // handle that is not there, a null record or an unknown code answers 0.
    intptr_t ParametersInfo(int code, void* data, intptr_t count) override;

    // Parts libraries (BrivelDocParts.cpp): the libraries in use, kept across runs in the
    // profile section "PARTSGROUP", one of them current.
    int GetPartsGroupCount() const { return static_cast<int>(m_partsGroups.size()); }
    // Null for an index out of range.
    CPartsGroup* GetPartsGroup(int index) const;
    CPartsGroup* GetCurrentPartsGroup() const { return GetPartsGroup(m_currentPartsGroup); }
    int GetCurrentPartsGroupIndex() const { return m_currentPartsGroup; }
    // The parts pane's choice; not checked, no hint.
    void SetCurrentPartsGroupIndex(int index) { m_currentPartsGroup = index; }
    // The current library's selected part; empty without one.
    CObjectPtr<CCadParts> GetSelectedParts() const;
    // Appends the library and makes it current; with save set, writes the list to the profile
    // and sends hint 14. 0, dropping the library, when one with the same path is listed.
    int AddPartsGroup(std::unique_ptr<CPartsGroup> group, bool save);
    // Removes the current library from the list (its file stays), saves the list, hint 14.
    void RemoveCurrentPartsGroup();
    void SavePartsGroupList() const;
    // Opens every library the profile lists; unreadable ones are dropped from the profile
    // and reported together.
    void LoadPartsGroupList();
    // The library of a parts file: read when the file exists, else created when asked. Null
    // when it cannot be read or made.
    std::unique_ptr<CPartsGroup> OpenPartsGroup(const std::string& path, const std::string& name,
                                                bool create);
    // Asks for a parts file (named name, or "parts") in the dialog and adds its library:
    // New for command 37337 and parts added without a library, Save for the plug-ins. True
    // when the library was added and is current; false for Cancel, and for a file that cannot
    // be made or is listed already (both reported).
    enum class PartsFileDialog { New, Save, Import };
    bool NewPartsGroup(const char* name, PartsFileDialog dialog = PartsFileDialog::New);
    // Appends the part to the current library (asking for one when there is none) and
    // rewrites its file; hint 13. Null when there is still no library. While a batch is open
    // the part joins the library at once and the rest waits for the batch's end.
    CPartsGroup* AddParts(CCadParts* part);
    // A batch of parts added together, as an import adds them: when the outermost batch ends,
    // however it ends, every library that took parts is written once and the views get one
    // hint 13, so that a batch costs in step with its parts and keeps whatever it added.
    // A library question of the batch that gives no library (Cancel) ends it: from then on
    // it asks nothing more and adds no part, so that nothing lands in another library.
    class PartsBatch {
    public:
        explicit PartsBatch(CBrivelDoc& document);
        ~PartsBatch();
        PartsBatch(const PartsBatch&) = delete;
        PartsBatch& operator=(const PartsBatch&) = delete;

    private:
        CBrivelDoc& m_document;
    };
    // A part made from a copy of shape's text with the given fields and a drawn icon, added
    // through AddParts; null when it was not added. shape and basePoint are in paper
    // millimetres of a sheet at the part's scale, so the part is the same whatever sheet is
    // current.
    CObjectPtr<CCadParts> CreateParts(const char* name, const CCadShape& shape,
                                      const CFloatPoint& basePoint, double scale, int flag);
    bool GetPartsFitScale() const;
    // Hint 15.
    void SetPartsFitScale(bool fit);
    // Commands 37335 (delete the selected part, after asking), 37334 (rename it in the name
    // dialog and write its library's file; the parts pane's double click too), 37375 (import
    // parts files of other formats through the plug-ins).
    void OnDeleteParts();
    void OnPartsSettings();
    void OnImportParts();

    // Where the parts file dialogs come from: New and Save ask for a library file to open or
    // create, Import for a parts file of another format. path is the proposed name on entry
    // and the chosen path on OK; false for Cancel.
    using PartsFilePrompt = std::function<bool(PartsFileDialog kind, std::string& path)>;
    // An empty prompt puts the file dialogs back.
    static void SetPartsFilePrompt(PartsFilePrompt prompt);

private:
    static constexpr int kInitialUndoSlots = 3;

    // A document that only reads a file, whose pages a program document then takes over.
    enum class Role { Program, Reader };
    explicit CBrivelDoc(Role role);

    // The current tool follows the program document only.
    void ActivateTool();
    // The open pack pushed onto the undo ring unless it recorded nothing; no pack is open
    // afterwards.
    void CloseOpenPack();
    void WatchOpenPack();
    void DeactivateTool();
    void ResetTool();
    // The tool deactivated while the action runs and activated again afterwards: an undo, a
    // page deletion or a layer move, whose page and layer changes need no restart of their
    // own.
    template <class Action>
    void WithToolHeld(Action&& action);
    // Called before the current page or sheet changes for the user (notify Yes): the tool
    // starts afresh, as Esc starts it.
    void EndToolBeforeLeaving(ViewNotify notify);
    // The page, already in the vector, becomes current as SetCurrentPage makes it.
    void MakePageCurrent(CCadPage* page, ViewNotify notify);
    // Every way a layer becomes current ends here (previous is the one it takes over from;
    // a page that inserted the layer has made it current already): on the current page the
    // tool lets go of the picks it leaves out of reach, and with notify the views are told.
    void MakeLayerCurrent(CCadPage& page, CCadLayer* previous, CCadLayer* layer, ViewNotify notify);
    void RecordUndo(std::unique_ptr<CUndoNode> node);
    int IndexOfPage(const CCadPage* page) const;
    void MakeDefaultPage();
    void MakeUsableAfterFailure();
    void SetTitle(std::string title);
    void SetDefaultTitle();
    void NotifyTitleChanged();
    void RegisterCommands();

    // BrivelDocFile.cpp
    void WriteNative(plat::Archive& archive);
    void ReadNative(plat::Archive& archive);
    void ReadBody(plat::Archive& archive, CBrivelLex& lexer, int& pageIndex);
    void ReadPages(plat::Archive& archive, CBrivelLex& lexer);
    void FinishReadPage(CCadPage& page);
    void KeepOrDropInterruptedPage(const CObjectPtr<CCadPage>& page);
    void ReadPaper(plat::Archive& archive, CBrivelLex& lexer);
    void ReadFileInfo(plat::Archive& archive, CBrivelLex& lexer);

    // BrivelDocDispatch.cpp
    int OpenNative(const std::string& path, bool& untitled);
    void TakePagesOf(CBrivelDoc& reader);
    bool SaveNative(const std::string& path);
    int ImportByExtension(const std::string& path, const std::string& extension);
    int ExportShapes(CPlugin& plugin, int entry, const std::string& path, int& status);

    // Page, sheet and layer commands (BrivelDoc.cpp).
    void OnNewPageCommand();
    void OnDeletePageCommand();
    void OnMovePageCommand(PageDirection direction);
    void OnNewSheetCommand();
    void OnDeleteSheetCommand();
    void OnDeleteLayerCommand();
    void OnLayerSaveColorCommand();

    // The commands with dialogs (BrivelDocCommands.cpp).
    void RegisterDialogCommands();
    void OnPageSettingsCommand();
    void OnNewLayerCommand(int id);
    void OnLayerSettingsCommand();
    void OnMoveLayerCommand(LayerMove mode);
    void OnGeneralOptionsCommand();

    // Paper, scale and snap settings (BrivelDocSettings.cpp).
    void RegisterSettingsCommands();
    void OnPaperSetupCommand();
    // Tells the views that the paper changed, and has them show the new paper whole.
    void SendPaperChanged();
    void OnScaleSetupCommand();
    void OnSnapSettingsCommand();
    void OnFormatCommand(int styleAttribute, int formatAttribute, int caption);

    // Switches, select all, mark setup and the status panes (BrivelDocSwitches.cpp).
    void RegisterSwitchCommands();
    void RegisterOtherSheetCommands();
    void RegisterIndicators();
    void OnMarkSetupCommand();

    Role m_role = Role::Program;
    bool m_loading = false;
    ClearOnLoad m_clearOnLoad = ClearOnLoad::Yes;
    double m_zoom = 1.0;
    double m_printScale = 1.0;
    CCadGrid m_grid;
    CFloatPoint m_printOrigin;
    CFloatPoint m_printableSize;
    bool m_foreign = false;
    bool m_legacyHeader = false;
    // What the last native read took from its file: the pages (a page cut off by a fault
    // counts when it kept shapes), the blocks of unknown types kept in them, and the sheets
    // and layers renamed because the file gave their names to others before them.
    int m_pagesRead = 0;
    int m_unknownBlocksRead = 0;
    int m_renamedObjectsRead = 0;
    bool m_snapSuspended = false;
    std::vector<CObjectPtr<CCadPage>> m_pages;
    CObjectPtr<CCadPage> m_currentPage;
    std::unique_ptr<CUndoPack> m_openPack;
    // How many BeginUndoPack calls the open pack has not yet seen ended.
    int m_packDepth = 0;
    // How many actions hold the tool deactivated (WithToolHeld).
    int m_toolHolds = 0;
    // Looks, once control is back in an event loop, whether the action that opened the pack
    // left it open; made at the first pack.
    std::unique_ptr<QTimer> m_packWatch;
    // The depth of nested event loops when the pack was opened.
    int m_packLoopLevel = 0;
    CUndoBuffer m_undo{kInitialUndoSlots};
    CUndoBuffer m_redo{kInitialUndoSlots};

    std::string m_pathName;
    std::string m_title;
    bool m_modified = false;
    std::function<void()> m_titleListener;
    std::vector<CDocumentView*> m_views;
    plat::CommandTarget m_commands;

    // BrivelDocParts.cpp
    void RegisterPartsCommands();
    bool AskForPartsGroup(const char* name, PartsFileDialog dialog);
    bool RewritePartsGroup(const CPartsGroup& group);
    bool IsPartsGroupListed(const CPartsGroup* group) const;
    void EndPartsBatch();
    std::vector<std::unique_ptr<CPartsGroup>> m_partsGroups;
    int m_currentPartsGroup = -1;
    // The open parts batches, and the libraries that took parts in them, in order.
    int m_partsBatchDepth = 0;
    std::vector<const CPartsGroup*> m_partsBatchGroups;
    // The open batch was ended by a library question that gave no library.
    bool m_partsBatchEnded = false;
    // While set, the paper-scale factor that GetPaperScaleFactor answers: a part's own, while
    // its shape is kept and its icon drawn.
    std::optional<double> m_partsPaperScale;
};
