// Every control kind and the form: everything a window declaration needs.
#pragma once

#include "runtime/application.h"
#include "runtime/checkbox.h"
#include "runtime/commandbutton.h"
#include "runtime/form.h"
#include "runtime/frame.h"
#include "runtime/image.h"
#include "runtime/label.h"
#include "runtime/picturebox.h"
#include "runtime/shape.h"
#include "runtime/textbox.h"
#include "runtime/timer.h"
