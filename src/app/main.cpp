#include "app/PictavoApp.h"

wxIMPLEMENT_APP(PictavoApp);
