-- member values for the count consumption text message
-- expect: query
select M_Integral,M_Money,M_Consume,M_Degree,M_Tel from Member where m_id='00012'
GO
