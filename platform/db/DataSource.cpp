/*
 * Relays a dataset's events to the registered links, then to the OnDataChange or OnStateChange
 * handler. Attaching registers the source both as observer, to hear events, and for free
 * notification, so that the pointer is dropped when the dataset goes away. While disabled, dataset
 * events stop here, but swapping the dataset or toggling Enabled still tells the links.
 */
#include "db/DataSource.h"

namespace db {

TDataSource::TDataSource(vcl::TComponent* owner) : vcl::TComponent(owner) {}

TDataSource::~TDataSource() {
    SetDataSet(nullptr);
    const QList<TDataLink*> links = m_links;
    m_links.clear();
    for (TDataLink* link : links)
        link->DataSourceEvent(this, deDataSetChange, nullptr); // lets them let go
}

void TDataSource::SetDataSet(TDataSet* dataSet) {
    if (dataSet == m_dataSet)
        return;
    if (m_dataSet) {
        m_dataSet->RemoveObserver(this);
        m_dataSet->RemoveFreeNotification(this);
    }
    m_dataSet = dataSet;
    if (m_dataSet) {
        m_dataSet->AddObserver(this);
        m_dataSet->FreeNotification(this);
    }
    tellLinks(deDataSetChange, nullptr);
}

void TDataSource::SetEnabled(bool enabled) {
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    tellLinks(deDataSetChange, nullptr);
}

void TDataSource::Notification(vcl::TComponent* component, vcl::TOperation operation) {
    vcl::TComponent::Notification(component, operation);
    if (operation == vcl::opRemove && component == m_dataSet) {
        // Unlike SetDataSet, nothing is unregistered here, because the dataset is already going
        // away.
        m_dataSet = nullptr;
        tellLinks(deDataSetChange, nullptr);
    }
}

void TDataSource::AddLink(TDataLink* link) {
    if (link && !m_links.contains(link))
        m_links.append(link);
}

void TDataSource::RemoveLink(TDataLink* link) {
    m_links.removeAll(link);
}

void TDataSource::tellLinks(TDataEvent event, TField* field) {
    // Walks a copy because a link may add or remove links while handling the event; the contains
    // test skips one removed meanwhile.
    const QList<TDataLink*> links = m_links;
    for (TDataLink* link : links)
        if (m_links.contains(link))
            link->DataSourceEvent(this, event, field);
}

void TDataSource::DataSetEvent(TDataEvent event, TField* field) {
    if (!m_enabled)
        return;
    tellLinks(event, field);
    if (event == deUpdateState) {
        if (OnStateChange)
            OnStateChange(this);
    } else if (OnDataChange) {
        // A null field tells the handler that the change is not limited to one field.
        OnDataChange(this, event == deFieldChange ? field : nullptr);
    }
}

} // namespace db
