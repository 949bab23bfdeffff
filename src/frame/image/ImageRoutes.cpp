// The image page's routes: the library buttons and selector, the tree and its menu, the
// navigation and search controls, the preview, and on the Settings page Remove All and
// Reset All; bound through the window's route table once a page has its controls.
#include "frame/image/ImageController.h"

#include "frame/image/ImageTrashView.h"

void ImageController::BindRoutes(ViewPage page, EventRoutes& eventRoutes)
{
    if (page == ViewPage::Image) {
        BindImagePageRoutes(eventRoutes);
        return;
    }
    if (page != ViewPage::Settings) return;
    BaseFrame& v = view_;
    PICTAVO_ROUTE(v.m_removeAllDatabasesButton, wxEVT_BUTTON, ImageController::OnRemoveAllDatabasesClick);
    PICTAVO_ROUTE(v.m_resetAllDatabasesButton, wxEVT_BUTTON, ImageController::OnResetAllDatabasesClick);
}

void ImageController::BindImagePageRoutes(EventRoutes& eventRoutes)
{
    BaseFrame& v = view_;
    PICTAVO_ROUTE(v.m_databaseChoice, wxEVT_CHOICE, ImageController::OnDatabaseSelected);
    PICTAVO_ROUTE(v.m_addNewDatabaseButton, wxEVT_BUTTON, ImageController::OnAddNewDatabaseClick);
    PICTAVO_ROUTE(v.m_removeDatabaseButton, wxEVT_BUTTON, ImageController::OnRemoveDatabaseClick);
    PICTAVO_ROUTE(v.m_deleteImageDatabaseButton, wxEVT_BUTTON, ImageController::OnResetDatabaseClick);
    PICTAVO_ROUTE(v.m_deleteImageDatabaseButton, wxEVT_LEFT_DCLICK, ImageController::OnDeleteDatabaseFileDClick);
    PICTAVO_ROUTE(v.m_emptyImageTrashButton, wxEVT_BUTTON, ImageController::OnEmptyImageTrashClick);
    PICTAVO_ROUTE(v.m_openLibraryFolderButton, wxEVT_BUTTON, ImageController::OnOpenLibraryFolderClick);
    PICTAVO_ROUTE(v.m_reloadLibraryButton, wxEVT_BUTTON, ImageController::OnReloadLibraryClick);
    PICTAVO_ROUTE(v.m_selectAllFoldersButton, wxEVT_BUTTON, ImageController::OnSelectAllFoldersClick);
    PICTAVO_ROUTE(v.m_expandAllButton, wxEVT_BUTTON, ImageController::OnExpandAllClick);
    PICTAVO_ROUTE(v.m_collapseAllButton, wxEVT_BUTTON, ImageController::OnCollapseAllClick);
    PICTAVO_ROUTE(v.m_expandOneLevelButton, wxEVT_BUTTON, ImageController::OnExpandOneLevelClick);
    PICTAVO_ROUTE(v.m_collapseOneLevelButton, wxEVT_BUTTON, ImageController::OnCollapseOneLevelClick);
    PICTAVO_ROUTE(v.m_folderSearchText, wxEVT_TEXT, ImageController::OnFolderSearchText);
    PICTAVO_ROUTE(v.m_folderSearchText, wxEVT_TEXT_ENTER, ImageController::OnFolderSearchEnter);
    PICTAVO_ROUTE(v.m_findPrevButton, wxEVT_BUTTON, ImageController::OnFindPrevClick);
    PICTAVO_ROUTE(v.m_findNextButton, wxEVT_BUTTON, ImageController::OnFindNextClick);
    PICTAVO_ROUTE(v.m_clearSearchButton, wxEVT_BUTTON, ImageController::OnClearSearchClick);
    PICTAVO_ROUTE(v.m_imageTree, wxEVT_TREE_SEL_CHANGED, ImageController::OnImageTreeSelectionChanged);
    PICTAVO_ROUTE(v.m_imagePreview, wxEVT_RIGHT_DCLICK, ImageController::OnPreviewRightDClick);
    if (v.m_imageTree) {
        PICTAVO_ROUTE(v.m_imageTree, wxEVT_CONTEXT_MENU, ImageController::OnImageTreeContextMenu);
        // The menu pops up over the window, so its commands come from the window.
        PICTAVO_ROUTE_IDS(&v, wxEVT_MENU, ImageController::OnImageTreeMenuCommand, kTreeMenuDeleteSelected,
                          kTreeMenuOpenLocation);
    }
}
