#include "platform/printer/printer_ports.h"
