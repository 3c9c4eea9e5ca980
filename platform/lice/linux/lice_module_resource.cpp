/*
 * On Linux no module resource is ever found: each lookup returns null.
 */
#include "lice/lice_module_resource.h"

const LICE_Resource* LICE_ModuleResource(const LICE_Resource&, void*)
{
  return nullptr;
}
